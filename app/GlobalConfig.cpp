#include "app/Global.h"

namespace Global {

void LeerConfig() {}

} // namespace Global
