// The program's texts are UTF-8: one conversion to Qt's strings for every window and painter.
#pragma once

#include <QString>
#include <string>

namespace sonavel {

inline QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace sonavel
