#pragma once

#include <QStringView>

#include <optional>

// The colour names of CSS (and SVG), which subtitle files use in <font color>, as 0xRRGGBB.
// The name is compared without case. Pure; any thread.
std::optional<quint32> cssColorByName(QStringView name);
