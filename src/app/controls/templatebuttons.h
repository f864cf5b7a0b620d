// The template buttons of the item and chart dialogs: "Load settings from template" and "Save
// settings as template" ask for a file (starting in the folder of the dialog's last template, else
// in the template folder) and load it into, or save it from, the dialog's working copy.
#pragma once

#include <QString>

class QToolButton;
class QWidget;
class TChart;
class TChartItem;

// One kind of template: its file kind text and dialog titles (translated at use), the extension,
// and the root and child element names of the file.
struct TTemplateKind
{
    const char *KindText;  // "Tavex axis template"
    const char *LoadTitle; // "Load Tavex axis template"
    const char *SaveTitle; // "Save Tavex axis template"
    QString Ext;           // "tva"
    QString RootElement;   // "Tavex-Axis-Template"
    QString Section;       // "Axis" (unused for charts, whose child is always "Chart")
};

// Both return true when a file was chosen and read or written; ALastTemplate then names it.
bool LoadTemplateInto(TChartItem &AItem, const TTemplateKind &AKind, QString &ALastTemplate);
bool SaveTemplateFrom(TChartItem &AItem, const TTemplateKind &AKind, QString &ALastTemplate);
bool LoadTemplateInto(TChart &AChart, const TTemplateKind &AKind, QString &ALastTemplate);
bool SaveTemplateFrom(TChart &AChart, const TTemplateKind &AKind, QString &ALastTemplate);

// The two buttons, with their glyphs and hints.
QToolButton *MakeLoadTemplateButton(QWidget *AParent);
QToolButton *MakeSaveTemplateButton(QWidget *AParent);
