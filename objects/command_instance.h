// objects/command_instance.h
// One command of a running flow: the command it runs, its duration in logic steps
// and the steps left, and the working values of the movement commands.
#pragma once

#include <cstdint>
#include <list>

class cCommandDef;

struct MOVEPOINT {
    double dX = 0;
    double dY = 0;
};

class cCommandInstance {
public:
    // Prepares the instance to start: the full duration, cleared progress, and (except
    // for the arrange command) the running flow's pending parameter changes applied.
    void Reset();
    // Runs the command once for the scene's current actor and counts a step down;
    // 1 when its time is up (the handler's own result is not used).
    int Execute();

    cCommandDef* m_lpCmd = nullptr;
    int32_t m_bDone = 0;
    int32_t m_nDuration = 0;  // logic steps
    int32_t m_nRemain = 0;    // 0: not started
    uint8_t m_byMoveFlag = 0;
    int32_t m_nTargetX = 0, m_nTargetY = 0;
    int32_t m_nReserved1 = 0;
    double m_dSpeed = 0;
    int32_t m_nStartAngle = 0;
    int32_t m_nRadiusSteps = 0;
    int32_t m_nAngleFrom = 0, m_nAngleTo = 0;
    std::list<MOVEPOINT> m_lstTrail;
    int32_t m_nReserved2 = 0;
    double m_dMoveX = 0, m_dMoveY = 0;
    int32_t m_nMoveDir = 0;  // 0 none, 1 left, 2 right
    int32_t m_nStep = 0;
    int32_t m_bStarted = 0;
    int32_t m_nReserved3 = 0;
    double m_dPhaseX = 0, m_dPhaseY = 0;
    double m_dSpeed2 = 0;
    int32_t m_nPrevDir = 0;
    int32_t m_nReserved4 = 0;
};
