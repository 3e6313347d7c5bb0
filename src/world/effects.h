// Per-frame world updates: entity motion and fading, harvest completion and
// the quakes that destroy resources.
#ifndef PEBBLEHEART_WORLD_EFFECTS_H
#define PEBBLEHEART_WORLD_EFFECTS_H

extern int quakeCountdown;
extern int quakeIntervalRandom;
extern int quakeIntervalBase;

void UpdateEffects(void);
void CompleteHarvests(void);
void UpdateQuakes(void);
void QuakeDestroyResources(void);

#endif
