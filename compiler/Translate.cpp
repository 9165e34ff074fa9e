#include "compiler/Translate.h"

namespace velkor {

const std::string g_strObjHeader = "This is VKR200S.qzo!";
std::string g_strTargetName = "程序.qzo";

}  // namespace velkor
