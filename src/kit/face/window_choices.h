// The modal choices of a real window (inside the window's module): message
// boxes, colour, folder and file dialogs, and printing.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

class QImage;

namespace nimbo::face {

int32_t message_box(int32_t buttons, int32_t icon, int32_t default_button, const QString& text,
                    const QString& title);
std::optional<int32_t> choose_colour(int32_t rgb);
QString choose_directory(const QString& start, const QString& title);
QString choose_file(bool save, const QString& start, const QString& filter, const QString& title);
bool print(const QImage& picture);

} // namespace nimbo::face
