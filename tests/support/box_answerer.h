// Message boxes of the real window answered as the user would (window
// tests).
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include <QApplication>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QTest>
#include <QTimer>

namespace nimbo::testing {

// Answers every message box shown while it lives with Enter (No where a
// question is asked: the default), their texts in `said`.
class BoxAnswerer {
  public:
    explicit BoxAnswerer(std::vector<std::string>& said) {
        auto* timer = new QTimer(&owner_);
        QObject::connect(timer, &QTimer::timeout, [this, &said] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || box == last_) return;
            last_ = box;
            said.push_back(box->text().toStdString());
            QTest::keyClick(box, Qt::Key_Return);
        });
        timer->start(50);
    }

  private:
    QObject owner_;
    QPointer<QMessageBox> last_;
};

// True when one of the texts `said` holds `text`.
inline bool said_in(const std::vector<std::string>& said, const std::string& text) {
    return std::any_of(said.begin(), said.end(),
                       [&](const std::string& s) { return s.find(text) != std::string::npos; });
}

} // namespace nimbo::testing
