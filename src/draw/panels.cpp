// Speech panels. (Placeholder bodies until the presentation lands.)
#include "draw/draw.h"

void DrawTextBox(int) {}
void DrawLurveFill(Rectangle) {}
