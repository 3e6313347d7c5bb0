// Effects and quakes. (Placeholder bodies until the island world lands.)
#include "world/effects.h"

int quakeCountdown = 1800;
int quakeIntervalRandom = 1800;
int quakeIntervalBase = 3600;

void UpdateEffects(void) {}
void CompleteHarvests(void) {}
void UpdateQuakes(void) {}
void QuakeDestroyResources(void) {}
