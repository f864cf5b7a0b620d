#include "model/items.h"
#include "model/sheet.h"

#include <pugixml.hpp>

// Filled in with the sheet file format.
void TChart::LoadData(pugi::xml_node, TDataOptions) {}
// Filled in with the sheet file format.
void TChart::SaveData(pugi::xml_node, TDataOptions) {}

// Filled in with the sheet file format.
void TChartItem::LoadData(pugi::xml_node, TDataOptions) {}
// Filled in with the sheet file format.
void TChartItem::SaveData(pugi::xml_node, TDataOptions) {}

// Filled in with the sheet file format.
void TAxisItem::LoadData(pugi::xml_node, TDataOptions) {}
// Filled in with the sheet file format.
void TAxisItem::SaveData(pugi::xml_node, TDataOptions) {}

// Filled in with the sheet file format.
void TCurveItem::LoadData(pugi::xml_node, TDataOptions) {}
// Filled in with the sheet file format.
void TCurveItem::SaveData(pugi::xml_node, TDataOptions) {}

// Filled in with the sheet file format.
void TFitItem::LoadData(pugi::xml_node, TDataOptions) {}
// Filled in with the sheet file format.
void TFitItem::SaveData(pugi::xml_node, TDataOptions) {}

// Filled in with the sheet file format.
void TGraphItem::LoadData(pugi::xml_node, TDataOptions) {}
// Filled in with the sheet file format.
void TGraphItem::SaveData(pugi::xml_node, TDataOptions) {}

// Filled in with the sheet file format.
void TFunctionItem::LoadData(pugi::xml_node, TDataOptions) {}
// Filled in with the sheet file format.
void TFunctionItem::SaveData(pugi::xml_node, TDataOptions) {}

// Filled in with the sheet file format.
void TTextItem::LoadData(pugi::xml_node, TDataOptions) {}
// Filled in with the sheet file format.
void TTextItem::SaveData(pugi::xml_node, TDataOptions) {}

// Filled in with the sheet file format.
void TImageItem::LoadData(pugi::xml_node, TDataOptions) {}
// Filled in with the sheet file format.
void TImageItem::SaveData(pugi::xml_node, TDataOptions) {}

// Filled in with the sheet file format.
void TDrawingItem::LoadData(pugi::xml_node, TDataOptions) {}
// Filled in with the sheet file format.
void TDrawingItem::SaveData(pugi::xml_node, TDataOptions) {}
