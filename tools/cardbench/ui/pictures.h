// The program's pictures. They are drawn in code, so they need no resource files and suit any screen and colour theme.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace cardbench {

enum class Picture { kNew, kOpen, kSave, kSaveAs, kHome, kRun, kStop, kQuit, kProgram };

QIcon DrawIcon(Picture picture);
QPixmap DrawLogo();

}  // namespace cardbench
