// What the dialog tests share: the program's data folder, a scratch folder for templates, recorded
// messages and message boxes, file dialogs answered from a list, English number formats; all of it
// undone after each test, with the language and the modal hook.
#pragma once

#include "app/apppaths.h"
#include "app/controls/filedialog.h"
#include "app/controls/modal.h"
#include "app/langutils.h"
#include "app/msgbox.h"
#include "model/messages.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QList>
#include <QLocale>
#include <QScreen>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

// With TAVEX_SHOTS set, the dialog as shown goes to that folder (for looking at it, not compared).
// On a real display (-platform xcb) the whole screen goes there too, window frame included.
inline void Shoot(QWidget &d, const QString &AName)
{
    if (qEnvironmentVariableIsEmpty("TAVEX_SHOTS"))
        return;
    const QString base = qEnvironmentVariable("TAVEX_SHOTS") + QLatin1Char('/') + AName;
    d.grab().save(base + QStringLiteral(".png"));
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
        // The window manager frames and maps the window meanwhile.
        QEventLoop wait;
        QTimer::singleShot(500, &wait, &QEventLoop::quit);
        wait.exec();
        QGuiApplication::primaryScreen()->grabWindow(0).save(base + QStringLiteral("-screen.png"));
    }
}

// "en" or the language code, for the names of shots.
inline QString ShotLang(const QString &ALang)
{
    return ALang.isEmpty() ? QStringLiteral("en") : ALang;
}

class TDialogTest : public ::testing::Test
{
protected:
    void SetUp() override { SetUpWithTemplates(FTmp.path() + QStringLiteral("/Templates")); }

    void SetUpWithTemplates(const QString &ATemplatePath)
    {
        ASSERT_TRUE(FTmp.isValid());
        const QString progData = QStringLiteral(TAVEX_PROGDATA) + QLatin1Char('/');
        TAppPaths p;
        p.ProgramFolder = p.DataFolder = progData;
        p.TemplatePath = ATemplatePath;
        SetAppPaths(p);
        SetProgramDataFolder(progData);
        FPrevMessages = SetMessages(&Recorder);
        FPrevBox = SetMessageBoxHandler([this](TMsgKind, const QString &, const QString &text, QPoint) {
            Boxes << text;
            return maOk;
        });
        FPrevFile = SetFileDialogHandler([this](const TFileDialogRequest &r) {
            Requests << r;
            return FileAnswers.isEmpty() ? QString() : FileAnswers.takeFirst();
        });
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    void TearDown() override
    {
        SetModalHook(nullptr);
        SetFileDialogHandler(FPrevFile);
        SetMessageBoxHandler(FPrevBox);
        SetMessages(FPrevMessages);
        SelectTranslation(QString());
        SetProgramDataFolder(QString());
        QLocale::setDefault(QLocale::c());
    }

    QTemporaryDir FTmp;
    TMessageRecorder Recorder;
    QStringList Boxes;
    QStringList FileAnswers;
    QList<TFileDialogRequest> Requests;

private:
    IMessages *FPrevMessages = nullptr;
    TMsgBoxHandler FPrevBox;
    TFileDialogHandler FPrevFile;
};
