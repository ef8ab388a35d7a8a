#pragma once
class QWidget;

// Sizes kept in twips (1440 to the inch), turned into pixels through the
// screen's resolution (15 twips a pixel at 96 dots per inch).
namespace Twips {

int APixeles(int twips, const QWidget* w = nullptr);

} // namespace Twips
