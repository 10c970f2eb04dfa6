#pragma once

#include <string>

// Numbers in JSON are doubles; these keep a float's exact bits through one.
namespace Packs {

// The shortest decimal text that reads back to the same float ("0.1" for 0.1f).
std::string ShortestText(float value);

// The double that text represents: written as a JSON number it prints as ShortestText(value).
double ShortestDouble(float value);

// The float a JSON number stands for. Text written from ShortestDouble comes back to the same
// bits even where rounding decimal -> double -> float twice would land on a neighbour.
float FloatFromJson(double number);

}  // namespace Packs
