#pragma once
// The identity of the connected device, shared by every page: the ReadHash command fills it, the table
// file and the print report show it. Empty texts until the first successful read.
#include <string>

namespace tsk {

struct TIdentity {
    std::string deviceType;
    std::string serialNumber;
    std::string userNumber;

    friend bool operator==(const TIdentity&, const TIdentity&) = default;
};

// Process-wide. Exchanges run on the window's thread today; the lock keeps it sound for any other.
TIdentity Identity();
// ReadHash sets all three texts at once, once all were read.
void SetIdentity(TIdentity identity);

}  // namespace tsk
