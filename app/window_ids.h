#ifndef QUORVEL_APP_WINDOW_IDS_H
#define QUORVEL_APP_WINDOW_IDS_H

// Ids of the program's own windows; menu commands use the standard ids.
enum
{
    ID_MAIN_FRAME = 10000,
    ID_ABOUT_DIALOG = 10002,
    ID_CREDITS_TEXT = 10003,
    ID_HOMEPAGE_LINK = 10004,
    ID_SUPPORT_LINK = 10005,
    ID_GAME_CANVAS = 10007
};

#endif
