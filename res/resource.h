// Resource ids of Korvel, shared by the resource script and the program.
#pragma once

#define IDI_APP 101

#define IDD_HELP 101
#define IDD_GAME_OVER 108

#define IDC_HELP_OK 1000
#define IDC_PLAY_AGAIN 1001
#define IDC_MAIN_MENU 1002
#define IDC_QUIT_GAME 1003

#define IDW_MENU_MUSIC 102
#define IDW_EAT 103
#define IDW_READY 104
#define IDW_GO 105
#define IDW_LEVEL_UP 106
#define IDW_GAME_OVER 107

#define IDV_VERSION 1
