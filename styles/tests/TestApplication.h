#pragma once
// What the style tests share: one offscreen application per test process (the program's own
// application object, over a private settings location), and a capture of Qt's messages.

#include "appkit/PelqaApplication.h"

#include <QApplication>
#include <QStringList>
#include <QTemporaryDir>
#include <QtGlobal>

namespace Pelqa::Style {

class TestApplication {
public:
    // The process's application object, created offscreen on first use unless a platform was
    // chosen (the screen tests run under Xvfb with QT_QPA_PLATFORM=xcb).
    static QApplication& ensure()
    {
        if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
            return *app;
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // The application's log lets only critical messages through by default; the tests
        // check the style's debug and warning lines.
        if (qEnvironmentVariableIsEmpty("PELQA_LOG_RULES"))
            qputenv("PELQA_LOG_RULES", "default=debug");
        static QTemporaryDir settingsHome;
        qputenv("XDG_CONFIG_HOME", settingsHome.path().toUtf8());
        static int argc = 1;
        static char name[] = "pelqa_styles_tests";
        static char* argv[] = {name, nullptr};
        static Pelqa::PelqaApplication app(argc, argv);
        return app;
    }
};

// Collects every Qt message (without its trailing line feed) while it lives.
class MessageCapture {
public:
    MessageCapture() { s_lines.clear(); m_previous = qInstallMessageHandler(&MessageCapture::handle); }
    ~MessageCapture() { qInstallMessageHandler(m_previous); }
    MessageCapture(const MessageCapture&) = delete;
    MessageCapture& operator=(const MessageCapture&) = delete;

    QStringList lines() const { return s_lines; }

private:
    static void handle(QtMsgType, const QMessageLogContext&, const QString& text)
    {
        QString line = text;
        while (line.endsWith(QLatin1Char('\n')))
            line.chop(1);
        s_lines << line;
    }

    static inline QStringList s_lines;
    QtMessageHandler m_previous;
};

} // namespace Pelqa::Style
