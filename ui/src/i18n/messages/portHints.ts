// What to do when the system, not the program, refuses a serial port.

import type { MessagePairs } from "../messagePairs";

export const portHintMessages: MessagePairs = {
  // An open failure's message {0} followed by its hint {1}.
  "toast.openWithHint": ["{0}。{1}", "{0}. {1}"],
  "hint.serial.group": [
    "该端口属于用户组“{0}”：请把当前用户加入该组（sudo usermod -aG {0} $USER），然后重新登录。",
    'The port belongs to the group "{0}": add your user to it (sudo usermod -aG {0} $USER), then log in again.',
  ],
  "hint.serial.holder": [
    "占用该端口的程序：{0}（进程 {1}），请先关闭或停用它。",
    "The port is held by {0} (process {1}): close or stop that program first.",
  ],
  "hint.serial.suspect": [
    "{0}（进程 {1}）正在运行，它常会占用新插入的串口设备：请停止它，或关闭正在使用该端口的程序。",
    "{0} (process {1}) is running and often takes new serial adapters for itself: stop it, or close the program that uses the port.",
  ],
};
