// The main window on a fresh settings file with the dialogs and message boxes answered by the test,
// and the sample sheet with one chart holding an object of every kind: the shared ground of the
// tests that drive the chart and object commands.
#pragma once

#include "app/apppaths.h"
#include "app/cmdline.h"
#include "app/controls/modal.h"
#include "app/controls/numedit.h"
#include "app/dialogs/axisdialog.h"
#include "app/dialogs/chartdialog.h"
#include "app/dialogs/selectaxisdialog.h"
#include "app/langutils.h"
#include "app/mainwindow.h"
#include "app/msgbox.h"
#include "app/viewwindow.h"
#include "model/items.h"
#include "model/messages.h"
#include "model/sheet.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>

#include "shelltest.h"

namespace cmdtest {

inline const QString progData = QStringLiteral(TAVEX_PROGDATA) + QLatin1Char('/');
inline const QString fixtures = QStringLiteral(TAVEX_FIXTURES) + QLatin1Char('/');

// Counts the change marks: the sheet-level undo takes one step for each.
class TCountingSheet : public TfrmSheet
{
public:
    using TfrmSheet::TfrmSheet;
    void SetChangeStatus(bool Status) override
    {
        if (Status)
            ++Marks;
        TfrmSheet::SetChangeStatus(Status);
    }
    int Marks = 0;
};

class ChartCommands : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FTmp.isValid());
        const QString root = FTmp.path() + QLatin1Char('/');
        TAppPaths p;
        p.ProgramFolder = p.DataFolder = progData;
        p.AppPath = root + QStringLiteral("config/");
        p.UserPath = root + QStringLiteral("docs/");
        p.ProgPath = root;
        p.TmpPath = root + QStringLiteral("tmp/");
        p.UserDataPath = p.UserPath + QStringLiteral("Tavex/");
        p.TemplatePath = p.UserDataPath + QStringLiteral("Templates");
        p.ImagePath = p.UserDataPath + QStringLiteral("Images");
        for (const QString &dir : {p.AppPath, p.UserDataPath, p.TmpPath})
            QDir().mkpath(dir);
        SetAppPaths(p);
        SetProgramDataFolder(progData);
        FPrevMessages = SetMessages(&Recorder);
        FPrevBox = SetMessageBoxHandler([this](TMsgKind, const QString &, const QString &text, QPoint) {
            Boxes << text;
            return Answers.isEmpty() ? maYes : Answers.takeFirst();
        });
        FPrevHook = SetModalHook([this](QDialog &d) {
            Dialogs << d.windowTitle();
            if (Answer)
                Answer(d);
            else
                d.accept();
        });
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        TSheet s;
        ASSERT_TRUE(s.LoadFromSourceFile(fixtures + QStringLiteral("sheets/allitems.xml")));
        Sample = root + QStringLiteral("all.xtv");
        ASSERT_TRUE(s.SaveToFile(Sample));

        const TCommandLine cmd =
            ParseCommandLine({QStringLiteral("-ini:") + p.AppPath + QStringLiteral("t.ini")});
        InitLanguage(cmd, AppPaths());
        Win = std::make_unique<TCountingSheet>(cmd);
        View = std::make_unique<TfrmView>(Win.get());
        Win->SetViewWindow(View.get());
        Win->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        View.reset();
        Win.reset();
        SetModalHook(FPrevHook);
        SetMessageBoxHandler(FPrevBox);
        SetMessages(FPrevMessages);
        SetProgramDataFolder(QString());
        QLocale::setDefault(QLocale::c());
    }

    // The sample sheet with its one chart of every item kind, plus a second chart, laid out by
    // hand (not as the sheet would stack them).
    void LoadSample()
    {
        ASSERT_TRUE(Win->LoadSheetFile(Sample));
        TSheet *s = Win->Sheet();
        s->AddChart();
        s->GetChart(0)->SetArea(FloatArea(1, 2, 10, 7));
        s->GetChart(1)->SetArea(FloatArea(2, 11, 8, 5));
        for (int i = 0; i < 2; ++i)
            s->GetChart(i)->SetInnerArea();
        Win->UpdateSheet(0, 0);
        Win->SetChangeStatus(false);
        Win->Marks = 0;
        // Drawing repairs the sample's logarithmic axis that starts below zero: compare after it.
        View->UpdateView();
        View->grab();
    }
    QByteArray Saved() { return Win->Sheet()->SaveToStream(); }
    void Trigger(const char *AName) { Win->FindAction(QString::fromUtf8(AName))->trigger(); }
    void SelectItem(int AIndex) { Win->ItemList()->setCurrentItem(Win->ItemList()->topLevelItem(AIndex)); }
    void SelectChart(int AIndex) { Win->ChartList()->setCurrentItem(Win->ChartList()->topLevelItem(AIndex)); }
    QToolButton *Button(const char *AHint, int AOccurrence = 0)
    {
        for (QToolButton *b : Win->findChildren<QToolButton *>())
            if (b->property("tavexText").toString() == QString::fromUtf8(AHint) && AOccurrence-- == 0)
                return b;
        return nullptr;
    }

    // The pop-up menu that the panel button AHint opened, closed again so that its entries can be
    // triggered without an event loop.
    QMenu *PopupOf(const char *AHint)
    {
        Button(AHint)->click();
        QMenu *menu = nullptr;
        for (QMenu *m : Win->findChildren<QMenu *>())
            if (m->isVisible())
                menu = m;
        if (menu)
            menu->hide();
        return menu;
    }

    QTemporaryDir FTmp;
    QString Sample;
    TMessageRecorder Recorder;
    QStringList Boxes, Dialogs;
    QList<TMsgAnswer> Answers;
    std::function<void(QDialog &)> Answer;
    std::unique_ptr<TCountingSheet> Win;
    std::unique_ptr<TfrmView> View;

private:
    IMessages *FPrevMessages = nullptr;
    TMsgBoxHandler FPrevBox;
    TModalHook FPrevHook;
};

inline void Reject(QDialog &d)
{
    d.reject();
}

} // namespace cmdtest
