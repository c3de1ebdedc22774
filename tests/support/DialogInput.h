#pragma once

// Driving dialog windows headless as a user would, and reading back the per-user files
// they lead to.

#include "platform/Utf16Text.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// Replaces an edit's text key by key, so the dialog sees the same edits as from a keyboard.
inline void TypeInto(QWidget* edit, const QString& text)
{
    auto* line = qobject_cast<QLineEdit*>(edit);
    ASSERT_NE(line, nullptr);
    line->selectAll();
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(line, &press);
    }
}

// Clicks a push button, which must be enabled.
inline void ClickButton(QWidget* button)
{
    auto* push = qobject_cast<QPushButton*>(button);
    ASSERT_NE(push, nullptr);
    ASSERT_TRUE(push->isEnabled());
    push->click();
}

// Runs steps once, as soon as a top-level window of that object name is on the screen:
// for a modal window, from inside its own event loop. A window that the steps leave open
// (a failed step) is closed, so that the test ends rather than waits.
inline void WhenWindowShown(const QString& name, std::function<void(QWidget&)> steps)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, name, steps] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() != name || !w->isVisible())
                continue;
            timer->stop();
            timer->deleteLater();
            steps(*w);
            if (w->isVisible())
                w->close();
            return;
        }
    });
    timer->start(5);
}

// The lines of a UTF-16LE file up to its first empty line; none when it cannot be read.
inline std::vector<std::string> ReadFileLines(const std::filesystem::path& path)
{
    Utf16LineReader reader;
    std::vector<std::string> lines;
    std::string line;
    if (reader.Open(path)) {
        while (reader.ReadNextLine(line))
            lines.push_back(line);
    }
    return lines;
}
