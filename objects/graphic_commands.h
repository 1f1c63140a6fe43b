// objects/graphic_commands.h
// The bodies of the commands that change how a character or the screen looks or
// sounds: graphic, animation set, animation, effect, character effect, screen
// effect, screen colour, background, sound and music.
#pragma once

class cChara;
class cCommandDef;

int CmdChangeGraphic(cChara* lpChara, cCommandDef* lpCmd, int bMessageOpen);
int CmdChangeAnimeSet(cChara* lpChara, cCommandDef* lpCmd, int bMessageOpen);
int CmdRunAnime(cChara* lpChara, cCommandDef* lpCmd, int bMessageOpen);
int CmdRunEffect(cChara* lpChara, cCommandDef* lpCmd, int bMessageOpen);
int CmdRunCharaEffect(cChara* lpChara, cCommandDef* lpCmd, int bMessageOpen);
int CmdRunScreenEffect(cChara* lpChara, cCommandDef* lpCmd, int bMessageOpen);
int CmdChangeScreenColor(cChara* lpChara, cCommandDef* lpCmd, int bMessageOpen);
int CmdChangeBackground(cChara* lpChara, cCommandDef* lpCmd, int bMessageOpen);
int CmdPlaySound(cChara* lpChara, cCommandDef* lpCmd, int bMessageOpen);
int CmdPlayBgm(cChara* lpChara, cCommandDef* lpCmd, int bMessageOpen);
