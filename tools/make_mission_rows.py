#!/usr/bin/env python3
"""Writes the row of the menu's level-mission list, "MenuPrefabs/MissionRow": the mission's
name, its coin and experience rewards, and on the right either the start button ("Unlocked")
or a lock ("Locked"). The template shows both; the row's MissionSetup hides the one that does
not apply, so a locked row has no button to start it.

A row is ROW_SIZE canvas units, anchored at its parent's top left, so a LayoutGroup with
ROW_COLUMNS columns lays out the twenty missions as a grid of five rows that fits a 4:3 screen.
"""
import sys

sys.dont_write_bytecode = True  # the tools folder stays free of caches
import make_flight_content as ui  # noqa: E402  the shared widget helpers

ROW_SIZE = (330, 150)
ROW_COLUMNS = 4
ROW_COLOUR = [0.16, 0.2, 0.3, 0.95]
LOCK_COLOUR = [0.3, 0.32, 0.36, 0.95]


def row():
    w, h = ROW_SIZE
    lock = ui.obj("Locked", comps=[ui.rect([1, 0.5], [-16, 0], [110, 110], pivot=[1, 0.5]),
                                   {"type": "Image", "fields": {"color": LOCK_COLOUR, "raycastTarget": False}}],
                  children=[ui.label("Caption", [0.5, 0.5], [0, 0], "Locked", size=(110, 110), font=26, align=0)])
    start = ui.button("Unlocked", [1, 0.5], [-16, 0], "Fly", size=(110, 110), color=ui.PRIMARY,
                      on_click=[ui.call(".", "MissionSetup", "BeginMission")])
    start["components"][0]["fields"]["pivot"] = [1, 0.5]
    setup = {"type": "MissionSetup", "fields": {
        "RewardCoin": ui.ref("RewardCoin", "Text"),
        "RewardExp": ui.ref("RewardExp", "Text"),
        "locked": ui.ref("Locked"),
        "unlocked": ui.ref("Unlocked"),
        "Name": ui.ref("Name", "Text")}}
    return {"template": ui.obj("MissionRow", comps=[
        ui.rect([0, 1], [0, 0], [w, h], pivot=[0, 1]),
        {"type": "Image", "fields": {"color": ROW_COLOUR, "raycastTarget": False}}, setup], children=[
        ui.label("Name", [0, 1], [16, -8], "Level", size=(190, 50), font=38, pivot=[0, 1]),
        ui.currency_icon("Coin", [0, 0], [42, 76], True),
        ui.label("RewardCoin", [0, 0], [76, 54], "0", size=(130, 44), font=32, pivot=[0, 0]),
        ui.label("XP", [0, 0], [18, 10], "XP", size=(52, 40), font=26, pivot=[0, 0]),
        ui.label("RewardExp", [0, 0], [76, 10], "0", size=(130, 40), font=30, pivot=[0, 0]),
        lock, start])}


def main():
    ui.write("MenuPrefabs/MissionRow", row())


if __name__ == "__main__":
    main()
