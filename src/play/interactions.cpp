// Interactions: what walking into a cell does. Only an empty, dry cell inside
// the grid can be entered; every object refuses the step, and bumping into it
// starts a harvest, opens a conversation, or asks the play loop for the
// crafting screen or the delivery. Also owns the conversation memory.
#include <stdio.h>

#include "play/play.h"
#include "play/textboxes.h"
#include "world/entities.h"
#include "world/island.h"

int talkCellX = -1;
int talkCellY = -1;
int talkEntity = -1;
int talkTextBox = -1;

// Opens a conversation: hold the bumping entity, spawn the speaker on the
// bumped point, put its line above it and remember where the player stood.
static void StartConversation(Entity &who, float x, float y, int line, int kind, int column) {
    printf("event = %d, message = %d\n", who.event, line);
    int speaker = SpawnEntity(kind, (int)x, (int)y, column, 0.0f, 0.0f);
    OpenTextBox(TALK_TEXT_BOX, (int)(x - 80), (int)(y - 150), SPEECH_WIDTH, SPEECH_HEIGHT, line,
                SPEECH_DELAY, -1);
    const bool playerValid = playerEntity >= 0 && playerEntity < MAX_ENTITIES;
    const Entity &player = playerValid ? entities[playerEntity] : who;
    talkCellX = (int)(player.x / CELL_PIXELS);
    talkEntity = speaker;
    talkTextBox = TALK_TEXT_BOX;
    talkCellY = (int)(player.y / CELL_PIXELS);
}

int HandleInteraction(int entity, float x, float y) {
    // Keep the fractions: the grid test is made on the unrounded cell position.
    float cx = x / CELL_PIXELS;
    if (cx < 0 || cx >= MAP_SIZE) return 1;
    float cy = y / CELL_PIXELS;
    if (cy < 0 || cy >= MAP_SIZE) return 1;
    int cell = (int)cx + MAP_SIZE * (int)cy;

    int k = objectMap[cell];
    if (k == OBJ_NONE) return terrainMap[cell] == TERRAIN_WATER ? 1 : 0;

    // One conversation at a time: while it is open every object ignores bumps.
    if (talkCellX != -1) return 1;
    if (entity < 0 || entity >= MAX_ENTITIES) return 1;
    Entity &who = entities[entity];

    if (k >= OBJ_GRANITE && k <= OBJ_RUBIES) {
        // The unit counts as held at once; the cell is emptied when the busy
        // timer runs out.
        who.busyTimer = HARVEST_BUSY_FRAMES;
        who.event = -cell;
        printf("event = %d, harvesting %d\n", -cell, k);
        inventory[k - OBJ_GRANITE] += 1;
    } else if (k >= OBJ_ANCESTOR_FIRST && k <= OBJ_ANCESTOR_LAST) {
        who.busyTimer = TALK_BUSY_FRAMES;
        int line = 10 * loveStyle + (k - OBJ_ANCESTOR_FIRST);
        StartConversation(who, x, y, line, KIND_HOVERING, COLUMN_ANCESTOR);
    } else if (k == OBJ_ISLANDER) {
        who.busyTimer = TALK_BUSY_FRAMES;
        int line = GetRandomValue(LINE_ISLANDER_FIRST, LINE_ISLANDER_LAST);
        StartConversation(who, x, y, line, KIND_STANDING, COLUMN_ISLANDER);
    } else if (k == OBJ_LOVE_HOUSE) {
        if (moaiStyle == -1) {
            who.busyTimer = TALK_BUSY_FRAMES;
            StartConversation(who, x, y, LINE_LOVE_GREETING, KIND_STANDING, COLUMN_LOVE);
        } else {
            // The love steps out to receive the moai; the play loop runs the
            // delivery next.
            SpawnEntity(KIND_STANDING, (int)x, (int)y, COLUMN_LOVE, 0.0f, 0.0f);
            courtshipPending = 1;
        }
    } else if (k == OBJ_PLAYER_HOUSE) {
        craftingOpen = 1;
    }
    // Code 9, obstacles and anything above: refused, nothing else.
    return 1;
}
