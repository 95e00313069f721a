// A fresh toy of each kind; every entry into a mode starts its toy anew.

import type { ToyId } from "../toyBag";
import { dipToy, gateToy, resistorToy, rgbToy, segmentsToy } from "./benchToys";
import { boardToy } from "./boardToy";
import { diceToy, fuseToy, joystickToy, lcdToy } from "./playToys";
import { morseToy, pianoToy, shiftToy, trafficToy } from "./signalToys";
import type { Toy } from "./toy";

export function makeToy(id: ToyId, now: number): Toy {
  switch (id) {
    case "resistor":
      return resistorToy();
    case "dip":
      return dipToy();
    case "segments":
      return segmentsToy();
    case "gate":
      return gateToy();
    case "rgb":
      return rgbToy();
    case "morse":
      return morseToy();
    case "piano":
      return pianoToy();
    case "shift":
      return shiftToy();
    case "traffic":
      return trafficToy(now);
    case "dice":
      return diceToy();
    case "fuse":
      return fuseToy();
    case "joystick":
      return joystickToy();
    case "lcd":
      return lcdToy(now);
    case "board":
      return boardToy();
  }
}
