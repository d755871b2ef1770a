#pragma once

#include <QString>

namespace platform {

// The machine's address as the programs show and store it: the first IPv4
// address that is not loopback, else 127.0.0.1.
QString localAddressText();

}  // namespace platform
