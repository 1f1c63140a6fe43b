// objects/formations.h
// The six formations in which a shot or summon command places its objects (two
// straight columns, a spread fan, thunder from the screen edge, a burst and a ring
// round a target), with the start points, spacing and velocities of each direction.
// Angles are in degrees: 0 left, 90 up, 180 right, 270 down.
#pragma once

#include <cstdint>
#include <list>

#include "objects/shot.h"

class cChara;
class cCommandInstance;
class cEdShot;

// The angle of each direction code 0..12.
constexpr int32_t DirAngle[13] = {0, 0, 0, 180, 0, 0, 90, 270, 45, 315, 135, 225, 0};
// Degrees to radians, as the firing code has always multiplied.
constexpr double kDegToRad = 0.017453292519943278;

// One object per call; shots go into *lpShots (null for summons).
using FormationHandler = void (*)(std::list<cShot>* lpShots, cChara* lpOwner, cCommandInstance* lpInstance,
                                  cEdShot* lpShot, cShotSpawn* lpSpawn);
constexpr int kFormationCount = 6;
extern const FormationHandler FormationHandlers[kFormationCount];

void FormStraightA(std::list<cShot>* lpShots, cChara* lpOwner, cCommandInstance* lpInstance, cEdShot* lpShot,
                   cShotSpawn* lpSpawn);
void FormStraightB(std::list<cShot>* lpShots, cChara* lpOwner, cCommandInstance* lpInstance, cEdShot* lpShot,
                   cShotSpawn* lpSpawn);
void FormSpread(std::list<cShot>* lpShots, cChara* lpOwner, cCommandInstance* lpInstance, cEdShot* lpShot,
                cShotSpawn* lpSpawn);
void FormThunder(std::list<cShot>* lpShots, cChara* lpOwner, cCommandInstance* lpInstance, cEdShot* lpShot,
                 cShotSpawn* lpSpawn);
void FormBurst(std::list<cShot>* lpShots, cChara* lpOwner, cCommandInstance* lpInstance, cEdShot* lpShot,
               cShotSpawn* lpSpawn);
void FormSurround(std::list<cShot>* lpShots, cChara* lpOwner, cCommandInstance* lpInstance, cEdShot* lpShot,
                  cShotSpawn* lpSpawn);

// The placement set-ups: base point, steps and velocities, then the start offsets.
void PlaceStraightA(cShotSpawn* lpSpawn, const cEdShot* lpShot, const cChara* lpOwner);
void PlaceStraightAAngled(cShotSpawn* lpSpawn, const cEdShot* lpShot, cChara* lpOwner);
void PlaceStraightB(cShotSpawn* lpSpawn, const cEdShot* lpShot, const cChara* lpOwner);
void PlaceStraightBAngled(cShotSpawn* lpSpawn, const cEdShot* lpShot, cChara* lpOwner);
void PlaceSpread(cShotSpawn* lpSpawn, const cEdShot* lpShot, const cChara* lpOwner);
void PlaceSpreadAngled(cShotSpawn* lpSpawn, const cEdShot* lpShot, cChara* lpOwner);
void PlaceThunder(cShotSpawn* lpSpawn, const cEdShot* lpShot, const cChara* lpTarget);
void PlaceThunderAngled(cShotSpawn* lpSpawn, const cEdShot* lpShot, const cChara* lpTarget);
void PlaceCentre(cShotSpawn* lpSpawn, const cChara* lpOwner);
// Turns the start point by the angle about the owner's centre on its diagonal.
void RotatePlacement(cShotSpawn* lpSpawn, const cChara* lpOwner, int32_t nAngle);
