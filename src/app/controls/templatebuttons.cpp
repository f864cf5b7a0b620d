/*
 * Asks for a template file through the program's file dialog and passes the chosen name to an item
 * or a chart, which does the reading or writing itself. The load and save functions share one
 * path: AskTemplate returns a name or an empty string, the target is tried with it, and
 * ALastTemplate changes only when that succeeds. Two small factories make the tool buttons.
 */
#include "app/controls/templatebuttons.h"

#include "app/controls/filedialog.h"
#include "model/items.h"
#include "model/sheet.h"
#include "model/translate.h"

#include <QFileInfo>
#include <QStyle>
#include <QToolButton>

namespace {
QString AskTemplate(bool ASave, const TTemplateKind &AKind, const QString &ALastTemplate)
{
    QString name = RunFileDialog(TemplateFileRequest(ASave, _(ASave ? AKind.SaveTitle : AKind.LoadTitle),
                                                     _(AKind.KindText), AKind.Ext, ALastTemplate));
    // A name without an extension gets that of the kind: "scale" becomes "scale.tva" for an axis
    // template, while "scale.old" keeps its suffix. An empty name means that no file was chosen
    // and must stay empty.
    if (ASave && !name.isEmpty() && QFileInfo(name).suffix().isEmpty())
        name += QLatin1Char('.') + AKind.Ext;
    return name;
}

QToolButton *MakeButton(QWidget *AParent, QStyle::StandardPixmap AIcon, const char *AHint)
{
    auto *b = new QToolButton(AParent);
    b->setIcon(AParent->style()->standardIcon(AIcon));
    b->setIconSize(QSize(20, 20));
    b->setToolTip(_(AHint));
    return b;
}
} // namespace

bool LoadTemplateInto(TChartItem &AItem, const TTemplateKind &AKind, QString &ALastTemplate)
{
    const QString name = AskTemplate(false, AKind, ALastTemplate);
    // The name is tested first, so a dialog left without a choice never reaches AItem. A failed
    // load also leaves ALastTemplate as it was.
    if (name.isEmpty() || !AItem.LoadTemplate(name, AKind.RootElement, AKind.Section))
        return false;
    ALastTemplate = name;
    return true;
}

bool SaveTemplateFrom(TChartItem &AItem, const TTemplateKind &AKind, QString &ALastTemplate)
{
    const QString name = AskTemplate(true, AKind, ALastTemplate);
    if (name.isEmpty() || !AItem.SaveTemplate(name, AKind.RootElement, AKind.Section))
        return false;
    ALastTemplate = name;
    return true;
}

bool LoadTemplateInto(TChart &AChart, const TTemplateKind &AKind, QString &ALastTemplate)
{
    const QString name = AskTemplate(false, AKind, ALastTemplate);
    if (name.isEmpty() || !AChart.LoadTemplate(name, AKind.RootElement))
        return false;
    ALastTemplate = name;
    return true;
}

bool SaveTemplateFrom(TChart &AChart, const TTemplateKind &AKind, QString &ALastTemplate)
{
    const QString name = AskTemplate(true, AKind, ALastTemplate);
    if (name.isEmpty() || !AChart.SaveTemplate(name, AKind.RootElement))
        return false;
    ALastTemplate = name;
    return true;
}

QToolButton *MakeLoadTemplateButton(QWidget *AParent)
{
    return MakeButton(AParent, QStyle::SP_DialogOpenButton, "Load settings from template");
}

QToolButton *MakeSaveTemplateButton(QWidget *AParent)
{
    return MakeButton(AParent, QStyle::SP_DialogSaveButton, "Save settings as template");
}
