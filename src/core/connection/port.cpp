/*
 * Opening the placeholder port always raises TError, so it never carries data.
 */
#include "core/connection/port.h"

#include "core/error.h"

namespace tsk {

int TUnknownPort::Open() { throw TError("Обращение к несуществующему порту"); }

}  // namespace tsk
