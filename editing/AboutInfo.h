#pragma once
// The texts of the about box and splash: its caption, build line and
// notice, from the compiled-in version values and the language's texts.
#include <QString>

// "About" and the product name, or the text of VER_ABOUT with the product
// name put in for its "%s".
QString AboutCaption();
// The file version alone in splash mode, else "Build:" and the version.
QString AboutBuildLine(bool splash);
// The legal notice, then a line break and "All rights reserved." (key
// VER_ALLRIGHTS) when that text is not empty.
QString AboutNoticeLine();
