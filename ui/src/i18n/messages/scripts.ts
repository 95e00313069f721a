// Frame scripts: the script list, the editor section and the examples.

import type { MessagePairs } from "../messagePairs";

export const scriptMessages: MessagePairs = {
  "script.inUse": ["使用中", "In use"],
  "script.empty": [
    "暂无脚本，点击“新建”或“添加例程”",
    'No scripts yet. Click "New" or "Add examples"',
  ],
  "script.new": ["新建", "New"],
  "script.examples": ["添加例程", "Add examples"],
  "script.delete": ["删除", "Delete"],
  "script.discard": [
    "当前脚本有未保存的修改，放弃修改？",
    "Discard unsaved changes to this script?",
  ],
  "script.newName": ["新脚本", "New script"],
  "script.deleteConfirm": ["删除脚本“{0}”？", 'Delete script "{0}"?'],
  "script.name": ["名称", "Name"],
  "script.unsaved": ["未保存", "Unsaved"],
  "script.use": ["设为接收脚本", "Use for receiving"],
  "script.save": ["保存", "Save"],
  "script.tip": [
    "frame(buf) 返回 n>0：前 n 字节为一帧；0：等待更多数据；-n：丢弃开头 n 字节。Ctrl+S 保存",
    "frame(buf) returns n>0: first n bytes form a frame; 0: wait for more; -n: drop the first n bytes. Ctrl+S saves",
  ],
  "script.sample": ["测试数据 (HEX)", "Test data (HEX)"],
  "script.result": ["切分结果", "Result"],
  "script.frames": ["{0} 帧，丢弃 {1} 字节", "{0} frames, {1} bytes dropped"],
  "script.run": ["试运行", "Test run"],
  "script.error": ["第 {0} 行第 {1} 列: {2}", "Line {0}, col {1}: {2}"],
  "script.saveFailed": [
    "保存失败：本地存储空间不足",
    "Save failed: local storage is full",
  ],
  "script.sampleBad": ["测试数据不是有效的 HEX", "Test data is not valid HEX"],
  "sys.script.flood": ["脚本发送的消息过多", "Script sent too many messages"],
  "script.example.crlf": ["换行 CRLF", "Line CRLF"],
  "script.example.headLength": [
    "帧头 + 长度 + 校验和",
    "Head + length + checksum",
  ],
  "script.example.fixedHead": ["帧头 + 固定长度", "Head + fixed length"],
  "script.example.modbus": ["Modbus RTU", "Modbus RTU"],
  "script.example.justfloat": ["JustFloat 帧尾", "JustFloat tail"],
};
