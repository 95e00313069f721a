// Filter views, the search bar and the data stream's filter: texts added with them.

import type { MessagePairs } from "../messagePairs";

export const filterMessages: MessagePairs = {
  "filter.regexError": [
    "正则表达式无效：{0}",
    "Invalid regular expression: {0}",
  ],
  "filter.regexSlow": [
    "正则表达式耗时过长，已停用筛选",
    "Regular expression too slow; filter turned off",
  ],
  "stream.toggle": ["数据流", "Stream"],
};
