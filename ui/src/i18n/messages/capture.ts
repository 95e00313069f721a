// Recording, replaying and playing out captures of a connection.

import type { MessagePairs } from "../messagePairs";

export const captureMessages: MessagePairs = {
  "capture.record": ["录制", "Record"],
  "capture.record.tip": [
    "把收发数据连同时间录制成抓包文件（pcapng）",
    "Record everything sent and received, with its timing, to a capture file (pcapng)",
  ],
  "capture.stop": ["停止录制", "Stop recording"],
  "capture.saved": ["抓包已保存：{0}（{1}）", "Capture saved: {0} ({1})"],
  "capture.failed": ["录制已停止：{0}", "Recording stopped: {0}"],
  "capture.replay": ["回放", "Replay"],
  "capture.replay.title": ["抓包回放", "Capture replay"],
  "capture.replay.none": [
    "还没有抓包，先连接并录制",
    "No captures yet: connect and record one",
  ],
  "capture.replay.file": ["抓包文件", "Capture file"],
  "capture.replay.open": ["回放到视图", "Replay into views"],
  "capture.replay.speed": ["速度", "Speed"],
  "capture.replay.max": ["最快", "Max"],
  "capture.replay.pause": ["暂停", "Pause"],
  "capture.replay.resume": ["继续", "Resume"],
  "capture.replay.step": ["单步", "Step"],
  "capture.replay.count": ["第 {0} / {1} 块", "Chunk {0} of {1}"],
  "capture.play.title": ["发送到设备", "Send to device"],
  "capture.play.side": ["发送内容", "Bytes to send"],
  "capture.play.received": ["录制时收到的数据", "What was received"],
  "capture.play.sent": ["录制时发出的数据", "What was sent"],
  "capture.play.start": ["按原时序发送", "Send with original timing"],
  "capture.play.stop": ["停止发送", "Stop sending"],
  "capture.play.done": ["抓包已发送：{0} 字节", "Capture sent: {0} bytes"],
  "capture.play.failed": [
    "发送抓包失败：{0}",
    "Sending the capture failed: {0}",
  ],
  "capture.close": ["关闭", "Close"],
  "error.capture.write": ["写入抓包文件失败", "Cannot write the capture file"],
  "error.capture.behind": ["磁盘跟不上数据速度", "The disk cannot keep up"],
  "error.capture.read": ["读取抓包文件失败", "Cannot read the capture file"],
  "error.capture.format": ["不是抓包文件", "Not a capture file"],
  "error.capture.name": ["抓包文件名无效", "Not a capture file name"],
  "error.capture.play": ["无法开始发送", "Cannot start sending"],
};
