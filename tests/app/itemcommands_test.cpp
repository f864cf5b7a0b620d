// The add, edit and duplicate commands of curves, fits, graphs, functions, images and drawings,
// driven through the main window's actions with the dialogs answered by the test: the axes made on
// the way, the objects kept only on OK, the change mark set once per change, and every action of
// the window's menus, tool bar and panel wired to a command.
#include "app/controls/dialogbase.h"
#include "app/controls/filedialog.h"
#include "app/dialogs/curvedialog.h"
#include "app/dialogs/fitdialog.h"
#include "app/dialogs/imagedialog.h"

#include <QClipboard>
#include <QComboBox>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QRadioButton>
#include <QToolBar>

#include <set>
#include <utility>

#include "commandstest.h"

namespace {

using namespace cmdtest;

// The axis identities of a curve, graph or function.
std::pair<int, int> AxesOf(const TChartItem &AItem)
{
    if (auto *c = dynamic_cast<const TCurveItem *>(&AItem))
        return {c->XAxID, c->YAxID};
    if (auto *g = dynamic_cast<const TGraphItem *>(&AItem))
        return {g->XAxID, g->YAxID};
    if (auto *f = dynamic_cast<const TFunctionItem *>(&AItem))
        return {f->XAxID, f->YAxID};
    return {-2, -2};
}

// OK through the dialog's own button, so its checks run as for a user.
void PressOk(QDialog &d)
{
    if (auto *t = dynamic_cast<TDialog *>(&d))
        t->OkButton()->click();
    else
        d.accept();
}

class ItemCommands : public ChartCommands
{
protected:
    TChart *Chart(int i) { return Win->Sheet()->GetChart(i); }
    int SelRow()
    {
        QTreeWidgetItem *cur = Win->ItemList()->currentItem();
        return cur && cur->isSelected() ? Win->ItemList()->indexOfTopLevelItem(cur) : -1;
    }
};

TEST_F(ItemCommands, AddedObjectsAreKeptOnlyOnOk)
{
    LoadSample();
    TChart *ch = Chart(0);
    const int count = ch->ItemCount();
    const int x = ch->GetFirstAxisID(atHorz), y = ch->GetFirstAxisID(atVert);
    const int curve = ch->GetFirstItemID(itCurve);
    struct TCase
    {
        const char *action;
        TItemType type;
        int subType; // graph or drawing type, -1 for the others
        bool onAxes;
    };
    const TCase cases[] = {
        {"&Curve ..", itCurve, -1, true},
        {"Best-&fit curve ..", itFit, -1, false},
        {"&Bar graph ..", itGraph, gtBar, true},
        {"&Histogram ..", itGraph, gtHisto, true},
        {"&Pie chart ..", itGraph, gtPie, false},
        {"F&unction ..", itFunction, -1, true},
        {"&Image ..", itImage, -1, false},
        {"&Line ..", itDrawing, dtLine, false},
        {"&Rectangle ..", itDrawing, dtRect, false},
    };
    const QByteArray before = Saved();
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.action);
        // Cancel: nothing added, nothing marked.
        Dialogs.clear();
        Answer = Reject;
        Trigger(c.action);
        EXPECT_EQ(Dialogs.size(), 1);
        EXPECT_EQ(ch->ItemCount(), count);
        EXPECT_EQ(QString::fromUtf8(Saved()), QString::fromUtf8(before));
        EXPECT_EQ(Win->Marks, 0);

        // OK: the object is added on the chart's first axes, its row selected, marked once. A new
        // image takes OK only with a picture: one is pasted first.
        Answer = PressOk;
        if (c.type == itImage)
            Answer = [](QDialog &d) {
                QImage picture(8, 4, QImage::Format_RGB32);
                picture.fill(Qt::blue);
                QApplication::clipboard()->setImage(picture);
                static_cast<TImageDialog &>(d).PasteButton()->click();
                PressOk(d);
            };
        Trigger(c.action);
        ASSERT_EQ(ch->ItemCount(), count + 1);
        TChartItem *item = ch->GetChartItem(count);
        EXPECT_EQ(item->ItemType(), c.type);
        if (auto *g = dynamic_cast<TGraphItem *>(item)) {
            EXPECT_EQ(g->GraphType, c.subType);
        }
        if (auto *d = dynamic_cast<TDrawingItem *>(item)) {
            EXPECT_EQ(d->DrawingType, c.subType);
        }
        if (auto *f = dynamic_cast<TFitItem *>(item)) {
            EXPECT_EQ(f->CurveID, curve);
        }
        if (c.onAxes) {
            EXPECT_EQ(AxesOf(*item), std::make_pair(x, y));
        }
        EXPECT_EQ(SelRow(), count);
        EXPECT_EQ(Win->Marks, 1);

        // Editing it: Cancel and an untouched OK leave the sheet as it is.
        const QByteArray added = Saved();
        Answer = Reject;
        Trigger("Object:&Edit ..");
        EXPECT_EQ(Win->Marks, 1);
        Answer = PressOk;
        Win->ItemList()->itemDoubleClicked(Win->ItemList()->topLevelItem(count), 0);
        EXPECT_EQ(QString::fromUtf8(Saved()), QString::fromUtf8(added));
        EXPECT_EQ(Dialogs.size(), 4);

        ch->DeleteItem(count);
        Win->UpdateSheet(0, 0);
        ASSERT_EQ(QString::fromUtf8(Saved()), QString::fromUtf8(before));
        Win->Marks = 0;
    }
}

TEST_F(ItemCommands, AChartAndItsAxesAreMadeOnTheWay)
{
    // No chart: the chart dialog comes first, and its Cancel stops the command.
    Answer = Reject;
    Trigger("&Curve ..");
    EXPECT_EQ(Dialogs, QStringList{QStringLiteral("Create new chart")});
    EXPECT_EQ(Win->Sheet()->ChartCount(), 0);
    EXPECT_EQ(Win->Marks, 0);

    // The chart, then both axes at once, then the curve on them: one mark for each.
    Dialogs.clear();
    Answer = PressOk;
    Trigger("&Curve ..");
    ASSERT_EQ(Dialogs.size(), 2);
    EXPECT_EQ(Dialogs[0], QStringLiteral("Create new chart"));
    TChart *ch = Chart(0);
    ASSERT_EQ(ch->ItemCount(), 3);
    auto *x = dynamic_cast<TAxisItem *>(ch->GetChartItem(0));
    auto *y = dynamic_cast<TAxisItem *>(ch->GetChartItem(1));
    auto *curve = dynamic_cast<TCurveItem *>(ch->GetChartItem(2));
    ASSERT_TRUE(x && y && curve);
    EXPECT_EQ(x->AxType, atHorz);
    EXPECT_EQ(y->AxType, atVert);
    EXPECT_EQ(x->Description(), QStringLiteral("X axis"));
    EXPECT_EQ(y->Description(), QStringLiteral("Y axis"));
    EXPECT_EQ(curve->XAxID, x->ItemID());
    EXPECT_EQ(curve->YAxID, y->ItemID());
    EXPECT_EQ(Win->Marks, 3);

    // Axes made for an object stay when its dialog is cancelled; a pie chart makes none.
    Win->Sheet()->AddChart();
    Win->UpdateSheet(1, 0);
    Win->Marks = 0;
    Answer = Reject;
    Trigger("&Pie chart ..");
    EXPECT_EQ(Chart(1)->ItemCount(), 0);
    Trigger("&Bar graph ..");
    EXPECT_EQ(Chart(1)->ItemCount(), 2);
    EXPECT_EQ(Chart(1)->GetAxisCount(atHorz, apAll), 1);
    EXPECT_EQ(Win->Marks, 1);
}

TEST_F(ItemCommands, BestFitNeedsAChartWithADataCurve)
{
    LoadSample();
    const QByteArray before = Saved();
    Win->ChartList()->clearSelection();
    Trigger("Best-&fit curve ..");
    SelectChart(1);
    Trigger("Best-&fit curve ..");
    // A removed curve is no curve to fit.
    SelectChart(0);
    Chart(0)->GetChartItem(2)->SetDeleted(true);
    Button("Best-fit curve")->click();
    Chart(0)->GetChartItem(2)->SetDeleted(false);
    EXPECT_EQ(Boxes,
              (QStringList{QStringLiteral("No chart selected!"), QStringLiteral("No curve defined yet!"),
                           QStringLiteral("No curve defined yet!")}));
    EXPECT_TRUE(Dialogs.isEmpty());
    EXPECT_EQ(QString::fromUtf8(Saved()), QString::fromUtf8(before));
    EXPECT_EQ(Win->Marks, 0);
}

TEST_F(ItemCommands, ANewFitStartsWithTheScalingOfItsCurvesAxes)
{
    LoadSample();
    TChart *ch = Chart(0);
    auto *curve = dynamic_cast<TCurveItem *>(ch->GetItemFromID(ch->GetFirstItemID(itCurve)));
    ASSERT_TRUE(curve);
    auto *x = dynamic_cast<TAxisItem *>(ch->GetItemFromID(curve->XAxID));
    auto *y = dynamic_cast<TAxisItem *>(ch->GetItemFromID(curve->YAxID));
    ASSERT_TRUE(x && y);
    const struct
    {
        TScaleType x, y, fitX, fitY;
    } cases[] = {
        {stInv, stLog, stInv, stLog}, // an Arrhenius plot
        {stLog, stLog, stLog, stLog},
        {stTime, stInv, stLin, stInv}, // a date axis counts as linear
        {stLin, stLin, stLin, stLin},
    };
    for (const auto &c : cases) {
        x->ScaleType = c.x;
        y->ScaleType = c.y;
        x->MinVal = y->MinVal = 1;
        x->MaxVal = y->MaxVal = 100;
        int shownX = -1, shownY = -1;
        Answer = [&](QDialog &d) {
            auto &f = static_cast<TFitDialog &>(d);
            for (int i = 0; i < 3; ++i) {
                if (f.XScaleButton(i)->isChecked())
                    shownX = i;
                if (f.YScaleButton(i)->isChecked())
                    shownY = i;
            }
            PressOk(d);
        };
        const int count = ch->ItemCount();
        Trigger("Best-&fit curve ..");
        ASSERT_EQ(ch->ItemCount(), count + 1);
        auto *fit = dynamic_cast<TFitItem *>(ch->GetChartItem(count));
        ASSERT_TRUE(fit);
        EXPECT_EQ(shownX, c.fitX);
        EXPECT_EQ(shownY, c.fitY);
        EXPECT_EQ(fit->Properties.XScale, c.fitX);
        EXPECT_EQ(fit->Properties.YScale, c.fitY);
        ch->DeleteItem(count);
    }
}

TEST_F(ItemCommands, AFunctionAsksForItsXAxisFirst)
{
    LoadSample();
    SelectChart(1);
    const QByteArray before = Saved();
    const QString title = QStringLiteral("Create X axis for ") + Chart(1)->ChartDesc();
    Answer = Reject;
    Trigger("F&unction ..");
    EXPECT_EQ(Dialogs, QStringList{title});
    EXPECT_EQ(QString::fromUtf8(Saved()), QString::fromUtf8(before));
    EXPECT_EQ(Win->Marks, 0);

    // Accepted: the X axis from its dialog, the Y axis made silently, the function on both.
    Dialogs.clear();
    Answer = PressOk;
    Button("Function")->click();
    ASSERT_EQ(Dialogs.size(), 2);
    EXPECT_EQ(Dialogs[0], title);
    TChart *ch = Chart(1);
    ASSERT_EQ(ch->ItemCount(), 3);
    auto *f = dynamic_cast<TFunctionItem *>(ch->GetChartItem(2));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->XAxID, ch->GetFirstAxisID(atHorz));
    EXPECT_EQ(f->YAxID, ch->GetFirstAxisID(atVert));
    EXPECT_EQ(Win->Marks, 3);
}

TEST_F(ItemCommands, DuplicatesOfDataLieOverTheSourceAndDrawnObjectsAreOffset)
{
    LoadSample();
    TChart *ch = Chart(0);
    Answer = PressOk;
    const TFPoint offset = ch->GetItemOffset();
    for (int row : {2, 8}) {
        SCOPED_TRACE(row);
        const int count = ch->ItemCount();
        SelectItem(row);
        Button("Duplicate object")->click();
        ASSERT_EQ(ch->ItemCount(), count + 1);
        TChartItem *source = ch->GetChartItem(row), *copy = ch->GetChartItem(count);
        EXPECT_NE(copy->ItemID(), source->ItemID());
        if (auto *c = dynamic_cast<TCurveItem *>(copy)) {
            auto *s = static_cast<TCurveItem *>(source);
            EXPECT_TRUE(c->DataTable == s->DataTable);
            EXPECT_EQ(c->XAxID, s->XAxID);
            EXPECT_EQ(c->YAxID, s->YAxID);
        } else {
            const TFRect a = source->GetOutLine(), b = copy->GetOutLine();
            EXPECT_DOUBLE_EQ(b.Left - a.Left, offset.X);
            EXPECT_DOUBLE_EQ(b.Right - a.Right, offset.X);
        }
        EXPECT_EQ(SelRow(), count);
    }
    EXPECT_EQ(Win->Marks, 2);
}

TEST_F(ItemCommands, ACurveMovedToAnotherAxisRecomputesItsSpline)
{
    LoadSample();
    TChart *ch = Chart(0);
    auto *curve = static_cast<TCurveItem *>(ch->GetChartItem(2));
    curve->SetVisible(true);
    curve->Properties.JoinMode = jmSpline;
    TAxisItem *other = ch->AddAxis(atHorz);
    other->SetDescription(QStringLiteral("linear"));
    other->MinVal = 0;
    other->MaxVal = 3;
    Win->UpdateSheet(0, 2);
    View->grab();
    ASSERT_TRUE(curve->SplineData.Computed);
    const auto before = curve->SplineData.Data;

    Answer = [](QDialog &d) {
        auto &c = static_cast<TCurveDialog &>(d);
        c.XAxisList()->setCurrentIndex(c.XAxisList()->findText(QStringLiteral("linear")));
        c.OkButton()->click();
    };
    SelectItem(2);
    Trigger("Object:&Edit ..");
    EXPECT_EQ(curve->XAxID, other->ItemID());
    EXPECT_EQ(Win->Marks, 1);
    View->grab();
    ASSERT_TRUE(curve->SplineData.Computed);
    EXPECT_NE(curve->SplineData.Data, before);
}

TEST_F(ItemCommands, TheViewOpensTheDialogOfTheObjectUnderTheMouse)
{
    LoadSample();
    TSheet *s = Win->Sheet();
    // The sample's arrow leaves the chart; here it lies beside the image, inside.
    auto *arrow = static_cast<TDrawingItem *>(Chart(0)->GetChartItem(8));
    arrow->FStartPt = {5, 1};
    arrow->FEndPt = {8, 4};
    QWidget *area = View->GraphArea();
    area->repaint(); // records the outlines that the mouse finds
    auto send = [area](QEvent::Type AType, QPoint APos, Qt::MouseButton AButton, Qt::MouseButtons AHeld) {
        QMouseEvent e(AType, QPointF(APos), area->mapToGlobal(QPointF(APos)), AButton, AHeld, Qt::NoModifier);
        QApplication::sendEvent(area, &e);
    };
    // The dialogs belong to the view, so that a window manager keeps them above it. The click that
    // reaches the view has made it the active window.
    View->activateWindow();
    QApplication::setActiveWindow(View.get());
    QApplication::processEvents();
    Answer = [this](QDialog &d) {
        EXPECT_EQ(d.parentWidget(), View.get());
        if (auto *name = d.findChild<QLineEdit *>())
            name->setText(QStringLiteral("renamed"));
        PressOk(d);
    };
    // The image by the right button, the drawing by a double click.
    for (int row : {7, 8}) {
        SCOPED_TRACE(row);
        Dialogs.clear();
        const TFRect r = Chart(0)->GetChartItem(row)->OutLine();
        const QPoint p = View->UnitToView(
            {(r.Left + r.Right) / 2 + s->Margin().Left, (r.Top + r.Bottom) / 2 + s->Margin().Bottom});
        send(QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton);
        if (row == 7) {
            send(QEvent::MouseButtonPress, p, Qt::RightButton, Qt::RightButton);
            send(QEvent::MouseButtonRelease, p, Qt::RightButton, Qt::NoButton);
        } else {
            send(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
            send(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
            send(QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton);
            send(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
        }
        EXPECT_EQ(Dialogs.size(), 1);
        EXPECT_EQ(Chart(0)->GetChartItem(row)->Description(), QStringLiteral("renamed"));
        EXPECT_EQ(Win->ItemList()->topLevelItem(row)->text(0), QStringLiteral("renamed"));
        area->repaint();
    }
    EXPECT_EQ(Win->Marks, 2);
}

// Every action of the menus, the tool bar and the panel is enabled and does something visible: a
// dialog, a message, a file dialog, a platform service, a change of the sheet or of the windows.
TEST_F(ItemCommands, EveryCommandIsEnabledAndDoesSomething)
{
    int services = 0;
    Win->PrintDialog = [&](QPrinter &) { return ++services, false; };
    Win->OpenUrl = [&](const QUrl &) { return ++services, true; };
    Win->ShowTextFile = [&](const QString &, const QString &) { ++services; };
    Win->AskResolution = [&](int &) { return ++services, false; };
    const TFileDialogHandler prevFiles = SetFileDialogHandler([&](const TFileDialogRequest &) {
        ++services;
        return QString();
    });
    // Every dialog and question is cancelled: what a command does shows in what it opened.
    Answer = Reject;
    const TMsgBoxHandler prevBox =
        SetMessageBoxHandler([this](TMsgKind, const QString &, const QString &text, QPoint) {
            Boxes << text;
            return maCancel;
        });

    auto visibleMenu = [this]() -> QMenu * {
        for (QMenu *m : Win->findChildren<QMenu *>())
            if (m->isVisible())
                return m;
        return nullptr;
    };
    auto splineComputed = [this] {
        const TChart *ch = Chart(0);
        const auto *c = ch ? dynamic_cast<const TCurveItem *>(ch->GetChartItem(2)) : nullptr;
        return c && c->SplineData.Computed;
    };
    auto state = [&] {
        const QMimeData *clip = QApplication::clipboard()->mimeData();
        return QVariantList{Dialogs.size(),
                            Boxes.size(),
                            services,
                            quintptr(Win->Sheet()),
                            Saved(),
                            Win->Changed(),
                            View->isVisible(),
                            Win->isVisible(),
                            View->CurrentAction() == caColor,
                            View->Zoom(),
                            Win->Languages()->SelectedLanguageCode(),
                            clip && !clip->formats().isEmpty(),
                            visibleMenu() != nullptr,
                            splineComputed()};
    };
    // Each command starts from the sample sheet, with what it needs to show its effect.
    auto prepare = [&](const QString &name) {
        LoadSample();
        Win->show();
        View->show();
        SelectChart(name == QStringLiteral("Send chart backward") ? 1 : 0);
        SelectItem(2);
        auto *curve = static_cast<TCurveItem *>(Chart(0)->GetChartItem(2));
        if (name == QStringLiteral("&View"))
            View->hide();
        else if (name == QStringLiteral("to &Clipboard") || name == QStringLiteral("Copy to clipboard"))
            QApplication::clipboard()->clear();
        else if (name == QStringLiteral("&Undo") || name == QStringLiteral("&Redo")) {
            Win->Sheet()->SetSheetDesc(QStringLiteral("changed"));
            Win->SetChangeStatus(true);
            if (name == QStringLiteral("&Redo"))
                Win->Undo();
        } else if (name == QStringLiteral("&Save") || name == QStringLiteral("Save sheet"))
            Win->SetChangeStatus(true);
        else if (name == QStringLiteral("Align size") || name == QStringLiteral("Zoom out") ||
                 name == QStringLiteral("Fit pa&ge"))
            View->SetZoom(2);
        else if (name == QStringLiteral("Refresh graphic")) {
            curve->SetVisible(true);
            curve->Properties.JoinMode = jmSpline;
            View->grab();
        } else if (name.startsWith(QStringLiteral("Center on")))
            SelectItem(6); // the sample's comment
        else if (name == QStringLiteral("Undo removal of chart"))
            Chart(0)->SetDeleted(true);
        else if (name == QStringLiteral("Undo removal of object"))
            curve->SetDeleted(true);
    };

    // Visited by where they are and what they are called: the recent-files entries are made anew
    // with every load.
    std::set<std::pair<QObject *, QString>> seen;
    QStringList disabled, idle;
    const QString language = Win->Languages()->SelectedLanguageCode();
    std::function<void(QMenu *)> walkMenu;
    // Runs the action or button that AFind gives once the command's ground is prepared; a button's
    // pop-up menu is walked in its turn.
    auto run = [&](QObject *AWhere, const QString &name, const std::function<QObject *()> &AFind) {
        if (!seen.insert({AWhere, name}).second)
            return;
        prepare(name);
        QObject *o = AFind();
        auto *action = qobject_cast<QAction *>(o);
        auto *button = qobject_cast<QToolButton *>(o);
        if (!o || !(action ? action->isEnabled() : button->isEnabled())) {
            disabled << name;
            return;
        }
        const QVariantList before = state();
        const bool wasChecked = action && action->isChecked();
        if (action)
            action->trigger();
        else
            button->click();
        QMenu *popup = visibleMenu();
        if (popup)
            popup->hide();
        // Choosing the language already chosen is the one command that rightly does nothing.
        if (state() == before && !popup && !wasChecked)
            idle << name;
        if (Win->Languages()->SelectedLanguageCode() != language)
            Win->ChangeLanguage(language);
        if (QAction *pick = Win->FindAction(QStringLiteral("Pick up color from sheet")); pick->isChecked())
            pick->setChecked(false);
        if (popup)
            walkMenu(popup);
    };
    auto nameOf = [](QAction *a) {
        // Recent sheets and languages carry their own text.
        const QVariant source = a->property("tavexText");
        return source.isValid() ? source.toString() : a->text();
    };
    walkMenu = [&](QMenu *m) {
        for (int i = 0; i < m->actions().size(); ++i) {
            QAction *a = m->actions().at(i);
            // A hidden command (the homepage of a build without one) is not offered at all.
            if (a->isSeparator() || !a->isVisible())
                continue;
            if (a->menu()) {
                walkMenu(a->menu());
                continue;
            }
            run(m, nameOf(a),
                [m, i]() -> QObject * { return i < m->actions().size() ? m->actions().at(i) : nullptr; });
        }
    };
    for (QAction *a : Win->menuBar()->actions())
        if (a->menu())
            walkMenu(a->menu());
    for (QToolBar *bar : Win->findChildren<QToolBar *>())
        for (QAction *a : bar->actions()) {
            if (a->isSeparator() || !a->property("tavexText").isValid())
                continue;
            run(bar, nameOf(a), [a] { return a; });
            if (auto *b = qobject_cast<QToolButton *>(bar->widgetForAction(a)); b && b->menu())
                walkMenu(b->menu());
        }
    for (QToolButton *b : Win->findChildren<QToolButton *>()) {
        const QString name = b->property("tavexText").toString();
        if (!name.isEmpty())
            run(b, name, [b] { return b; });
    }

    SetFileDialogHandler(prevFiles);
    SetMessageBoxHandler(prevBox);
    EXPECT_TRUE(disabled.isEmpty()) << disabled.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(idle.isEmpty()) << idle.join(QStringLiteral(", ")).toStdString();
    EXPECT_GT(seen.size(), 60u);
}

} // namespace
