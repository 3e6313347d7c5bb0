// Entity pool. (Placeholder bodies until the island world lands.)
#include "world/entities.h"

Entity entities[MAX_ENTITIES];
Animation animTable[MAX_ANIMATIONS];

int SpawnEntity(int, int, int, int, float, float) { return 0; }
void ClearEntity(int) {}
void SetAnimation(int, int, int) {}
void StopAnimation(int) {}
void InitAnimations(void) {}
void AnimateEntities(void) {}
