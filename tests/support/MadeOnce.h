#pragma once
#include <QString>
#include <functional>

// Files the tests make with a tool and that many test processes share. CTest
// runs every case in a process of its own: a file is made once into the build
// folder's test-movies/ (one process makes it while the others wait) and kept.
namespace made_once {

// The kept file named `name`, made the first time by `make(part)`, which
// writes it to `part` (a path in the same folder with the same ending, so a
// tool that picks its format by the ending picks the same one); empty when
// it could not be made.
QString file(const QString& name, const std::function<bool(const QString& part)>& make);

}  // namespace made_once
