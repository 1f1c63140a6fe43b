// tools/datadump/database_json.cpp
#include "tools/datadump/database_json.h"

#include "content/database.h"

namespace {

// Builds the table of database record kinds, pairing each class with its list reader and, where a
// record owns lists to show, a callback that prints them. The callbacks receive the base type and
// downcast without a check, so the Owner given to WriteFrames must be the class of the same table
// entry.
template <class Owner>
void WriteFrames(cJsonWriter& w, const cSerialRecord& r) {
    WriteNestedList(w, "m_vFrame", static_cast<const Owner&>(r).m_vFrame);
}

void WriteMotions(cJsonWriter& w, const cSerialRecord& r) {
    // WriteFrames<cAnimeRecord> goes along as the callback for the motions, so the output nests
    // set, motions, frames.
    WriteNestedList(w, "m_vMotion", static_cast<const cAnimeSetRecord&>(r).m_vMotion,
                    WriteFrames<cAnimeRecord>);
}

}  // namespace

std::vector<cRecordKind> DatabaseRecordKinds() {
    return {
        RecordKindOf<cAnimeSetRecord, ReadAnimeSetList>("cAnimeSetRecord", WriteMotions),
        RecordKindOf<cAnimeRecord, ReadAnimeList>("cAnimeRecord", WriteFrames<cAnimeRecord>),
        RecordKindOf<cBmpCharaExcRecord, ReadBmpCharaExcList>("cBmpCharaExcRecord"),
        RecordKindOf<cSwordTypeRecord, ReadSwordTypeList>("cSwordTypeRecord", WriteFrames<cSwordTypeRecord>),
        RecordKindOf<cEffectRecord, ReadEffectList>("cEffectRecord", WriteFrames<cEffectRecord>),
        RecordKindOf<cCharaEffectRecord, ReadCharaEffectList>("cCharaEffectRecord"),
        RecordKindOf<cScrEffectRecord, ReadScrEffectList>("cScrEffectRecord"),
        RecordKindOf<cPictureRecord, ReadPictureList>("cPictureRecord"),
        RecordKindOf<cSoundRecord, ReadSoundList>("cSoundRecord"),
        RecordKindOf<cBgmRecord, ReadBgmList>("cBgmRecord"),
    };
}
