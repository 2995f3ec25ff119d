/*
 * Puts modal Qt dialogs before the user and turns each outcome into a plain value. The message box
 * gives a button's position counted from 1, the colour dialog a packed number or nothing, the
 * folder and file dialogs a path, and printing whether it was accepted. Each call blocks until the
 * user answers, and the functions share no state of their own.
 */
#include "kit/face/window_choices.h"

#include <QApplication>
#include <QColor>
#include <QColorDialog>
#include <QFileDialog>
#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <algorithm>
#include <vector>

#include "kit/image.h"
#include "kit/messagebox.h"

namespace nimbo::face {

int32_t message_box(int32_t buttons, int32_t icon, int32_t default_button, const QString& text,
                    const QString& title) {
    QMessageBox box;
    box.setWindowTitle(title);
    box.setText(text);
    switch (icon) {
    case kIconInformation:
        box.setIcon(QMessageBox::Information);
        break;
    case kIconQuestion:
        box.setIcon(QMessageBox::Question);
        break;
    case kIconExclamation:
        box.setIcon(QMessageBox::Warning);
        break;
    case kIconStop:
        box.setIcon(QMessageBox::Critical);
        break;
    // An icon code outside these cases leaves the box without an icon.
    default:
        break;
    }
    // The caller's answer is a position in this list, so its order is part of the contract. The
    // platform may lay the buttons out differently on the screen.
    std::vector<QMessageBox::StandardButton> order;
    switch (buttons) {
    case kButtonsYesNo:
        order = {QMessageBox::Yes, QMessageBox::No};
        break;
    case kButtonsYesNoCancel:
        order = {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel};
        break;
    case kButtonsOkCancel:
        order = {QMessageBox::Ok, QMessageBox::Cancel};
        break;
    case kButtonsRetryCancel:
        order = {QMessageBox::Retry, QMessageBox::Cancel};
        break;
    // An unknown set becomes a lone OK, so the list is never empty and order.back() below is
    // valid.
    default:
        order = {QMessageBox::Ok};
        break;
    }
    for (auto b : order)
        box.addButton(b);
    const auto count = static_cast<int32_t>(order.size());
    // default_button counts from 1 and is clamped: with Yes and No, 0 picks Yes and 5 picks No.
    box.setDefaultButton(order[static_cast<std::size_t>(std::clamp(default_button, 1, count) - 1)]);
    // Esc answers as closing the box does: the last button.
    box.setEscapeButton(order.back());
    box.exec();
    const auto pressed = box.standardButton(box.clickedButton());
    for (int32_t i = 0; i < count; ++i)
        if (order[static_cast<std::size_t>(i)] == pressed) return i + 1;
    return count; // closed without a button: the last (No, Cancel or OK)
}

std::optional<int32_t> choose_colour(int32_t rgb) {
    // Red sits in the lowest byte: 255 is pure red, 16711680 pure blue.
    const QColor start(rgb & 0xff, (rgb >> 8) & 0xff, (rgb >> 16) & 0xff);
    const QColor c = QColorDialog::getColor(start, QApplication::activeWindow(), QString(),
                                            QColorDialog::DontUseNativeDialog);
    // A cancelled dialog gives an invalid colour. It must stay apart from black, which packs to 0.
    if (!c.isValid()) return std::nullopt;
    // Packs as it was unpacked: red 10, green 20, blue 30 give 10 + 5120 + 1966080 = 1971210.
    return c.red() + 256 * c.green() + 65536 * c.blue();
}

QString choose_directory(const QString& start, const QString& title) {
    // Cancelling gives a null string, which callers see as empty.
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), title, start,
                                             QFileDialog::DontUseNativeDialog);
}

QString choose_file(bool save, const QString& start, const QString& filter, const QString& title) {
    // The save dialog accepts a name that does not exist yet, the open dialog an existing file.
    // Either gives a null string on cancel.
    return save ? QFileDialog::getSaveFileName(QApplication::activeWindow(), title, start, filter,
                                               nullptr, QFileDialog::DontUseNativeDialog)
                : QFileDialog::getOpenFileName(QApplication::activeWindow(), title, start, filter,
                                               nullptr, QFileDialog::DontUseNativeDialog);
}

bool print(const QImage& picture) {
    QPrinter printer;
    QPrintDialog dialog(&printer);
    if (dialog.exec() != QDialog::Accepted) return false;
    // Declared after the printer, so it is destroyed first and ends the print job while the
    // printer still exists.
    QPainter p(&printer);
    draw_on_page(p, picture);
    return true;
}

} // namespace nimbo::face
