// records/project_context.h
// The project records the progress state is put right against: the project settings and
// the world map. The game hands its own objects over as they are built; a program that
// has none (a reader run alone) gets the records of a new project.
#pragma once

class cSystemData;
class cWorldMap;

struct cProjectContext {
    cSystemData* lpSettings = nullptr;
    cWorldMap* lpWorldMap = nullptr;
};

// Null members leave the new project's record of their kind in place.
void InstallProjectContext(const cProjectContext& context);

cSystemData& ProjectSettings();
cWorldMap& ProjectWorldMap();
