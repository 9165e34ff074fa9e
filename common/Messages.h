#pragma once
// The program's messages to the user: every text that a library reports or
// that more than one place shows is written here once, UTF-8, exactly as the
// user reads it, and filled by FillMessage. Menu, button and dialog labels
// live with their windows; a message shown by one window only stays in it.

#include <initializer_list>
#include <string>
#include <string_view>

namespace velkor {

// Files: "%s" is the path as the user gave it.
inline constexpr const char* MSG_CANNOT_OPEN_FILE = "不能打开文件:%s !";
inline constexpr const char* MSG_CANNOT_CREATE = "不能生成文件： %s ！";
inline constexpr const char* MSG_FILE_FORMAT_ERROR = "文件格式错误！";
// An object file that does not end with its END record (cut short by a
// failed compile or a copy, or with bytes after END): "%s" the path.
inline constexpr const char* MSG_NO_END_RECORD =
    "目标文件 %s 不以 END 记录结束（不完整，或 END 后还有内容），未下载！请重新编译程序。";
// An output that is one of the inputs (or the other output): "%s" the output.
inline constexpr const char* MSG_OUTPUT_IS_INPUT = "输出文件 %s 与输入文件是同一个文件，未写入！";

// Compiling; "%d" is a line number, "%s" the target path.
inline constexpr const char* MSG_COMPILED = "编译成功！目标文件：%s !";
inline constexpr const char* MSG_MISSING_END = "警告：程序缺少“End”！";
inline constexpr const char* MSG_TOO_MANY_LINES = "程序超过 %d 行！";
inline constexpr const char* MSG_UNKNOWN_FAULT = "未知错误！";
inline constexpr const char* MSG_BAD_COMMAND = "第 %d 行程序命令错误！";
inline constexpr const char* MSG_FIRST_OPERAND_TYPE = "第 %d 行程序第一参数类型错误！";
inline constexpr const char* MSG_SECOND_OPERAND_TYPE = "第 %d 行程序第二参数类型错误！";
inline constexpr const char* MSG_THIRD_OPERAND_TYPE = "第 %d 行程序第三参数类型错误！";
inline constexpr const char* MSG_FIRST_OPERAND_RANGE = "第 %d 行程序第一参数范围超限！";
inline constexpr const char* MSG_SECOND_OPERAND_RANGE = "第 %d 行程序第二参数范围超限！";
inline constexpr const char* MSG_THIRD_OPERAND_RANGE = "第 %d 行程序第三参数范围超限！";
inline constexpr const char* MSG_MISSING_OPERAND = "第 %d 行程序缺少参数！";
inline constexpr const char* MSG_EXTRA_OPERAND = "第 %d 行程序多参数！";

// Register file and character table editors.
inline constexpr const char* MSG_CHOOSE_PATH_FIRST = "请先选择文件保存路径！";
inline constexpr const char* MSG_NOT_REGISTER_FILE = "文件格式不正确！请确认你选择的是VKR500S寄存器文件。";
inline constexpr const char* MSG_GROUP_OUTSIDE_TABLE = "字符表中没有第 %s 至 %s 号字符串！";
inline constexpr const char* MSG_TABLE_SAVED = "生成字符资源文件： %s ！";
// A dialog's text over its edit's limit; "%1" is the limit.
inline constexpr const char* MSG_TOO_LONG = "输入的字符请不要多于 %1 个。";

// LCD screens: the bitmap header test that failed, the user's numbers, and
// the colour table the controller will show inverted.
inline constexpr const char* MSG_BITMAP_IDENTIFIER = "文件格式错误: Identifier ERR!!!";
inline constexpr const char* MSG_BITMAP_FILE_SIZE = "文件格式错误: File Size ERR!!!";
inline constexpr const char* MSG_BITMAP_WIDTH = "文件格式错误: Width ERR!!!";
inline constexpr const char* MSG_BITMAP_HEIGHT = "文件格式错误: Height ERR!!!";
inline constexpr const char* MSG_BITMAP_DATA_SIZE = "文件格式错误: Bitmap Data Size ERR!!";
inline constexpr const char* MSG_BITMAP_BITS_PER_PIXEL = "文件格式错误: Bits Per Pixel ERR!!";
inline constexpr const char* MSG_SCREEN_NUMBER_RANGE = "液晶画面序号超限！";
inline constexpr const char* MSG_REGISTER_NUMBER_RANGE = "参数序号超限！";
// A program number or parameter page outside what travels as 16 bits, or
// not a number at all.
inline constexpr const char* MSG_PROGRAM_NUMBER_RANGE = "程序号超限！程序号为 0 至 65535。";
inline constexpr const char* MSG_PAGE_NUMBER_RANGE = "参数页号超限！页号为 0 至 65535。";
inline constexpr const char* MSG_INDEX_ZERO_WHITE =
    "注意：位图颜色表中索引 0 为白色，控制器把索引 0 显示为黑点，液晶画面将是反色的。";

// The configuration file cannot be read: "%s" its path, then the reason.
inline constexpr const char* MSG_CONFIG_UNREADABLE = "配置文件 %s 无法读取（%s），其中的设置（串口对应的设备等）未生效。";

// The controller link; "%s" is the port name as the user chose it.
inline constexpr const char* MSG_PORT_OPEN_FAILED = "串口 %s 打开失败";
inline constexpr const char* MSG_CONNECT_FAILED = "控制器连接：失败！";
// Below MSG_CONNECT_FAILED: the port (and its device), then the seconds waited.
inline constexpr const char* MSG_CONNECT_NO_ANSWER = "%s：控制器 %s 秒内没有应答";
inline constexpr const char* MSG_NO_ANSWER = "控制器无应答！";
// A download's file is larger than the controller can take; "%s" the path,
// then the largest size in bytes.
inline constexpr const char* MSG_FILE_TOO_LARGE = "文件 %s 太大：控制器最多接收 %s 字节，未下载！";
// The controller's answers no longer matched the packets sent (line noise
// added, doubled or dropped an answer): what it stored is not known.
inline constexpr const char* MSG_ANSWERS_OUT_OF_STEP = "控制器应答错乱，下载结果不可靠，请重新下载！";
// The port went away during a download (adapter pulled, far end closed).
inline constexpr const char* MSG_PORT_GONE = "串口已断开，下载中止！";

// `format` with its placeholders replaced: each "%s" or "%d" takes the next
// of `args` in order, "%1" to "%9" take that argument by number. A placeholder
// without its argument stays as written, arguments beyond the placeholders are
// ignored, and any other '%' is an ordinary character. Arguments are inserted
// as they are: a '%' in a path is never read as a placeholder.
std::string FillMessage(std::string_view format, std::initializer_list<std::string_view> args);

}  // namespace velkor
