// objects/shot_firing.h
// How a shot command becomes its volleys (speed, angle, range and lifetime growing
// from volley to volley) and how the summon commands place characters, items and
// blocks: both lay their objects out in one of the formations and create each one by
// the command's kind.
#pragma once

#include <cstdint>
#include <list>

#include "objects/shot.h"

class cChara;
class cCommandInstance;
class cEdShot;

// Fires every volley of the shot command into the shot list.
void FireShots(std::list<cShot>& shots, cChara* lpOwner, cCommandInstance* lpInstance, cEdShot* lpShot);
// One formation of summoned objects; nothing for a palette index outside the palette.
void SummonCharas(cChara* lpOwner, cCommandInstance* lpInstance, cEdShot* lpShot);
void SummonItems(cChara* lpOwner, cCommandInstance* lpInstance, cEdShot* lpShot);
void SummonBlocks(cChara* lpOwner, cCommandInstance* lpInstance, cEdShot* lpShot);

// The command's direction code against the owner's facing and the running flow's
// recorded input direction: 2 left, 3 right, 6 up, 7 down, 8..11 the diagonals.
int32_t ShotDirCode(int32_t nDirection, const cChara& owner);
// The angle in degrees from (x, y) (stage dots) to the owner's target; with the
// target moving with the view it is the interception angle, and the spawn's speed
// becomes that of the solved velocity.
double AimAngle(int32_t x, int32_t y, cChara* lpOwner, cEdShot* lpShot, cShotSpawn* lpSpawn);
// Creates one object of the command's kind at the spawn's position.
void SpawnFormationObject(std::list<cShot>* lpShots, cShotSpawn* lpSpawn, cChara* lpOwner,
                          cCommandInstance* lpInstance, cEdShot* lpShot);
