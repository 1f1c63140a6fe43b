// tests/support/fuzz_seeds.cpp
// Writes the seed inputs of the fuzz targets, built by the tests' byte writer from
// the stored layouts (and the Ogg songs by the tests' encoder): fuzz_seeds DIR makes
// DIR/KIND/seed-N for every file kind, the expression texts and the flow lists.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "tests/content/database_fixtures.h"
#include "tests/content/stage_fixtures.h"
#include "tests/records/progress_fixtures.h"
#include "tests/records/ranking_fixtures.h"
#include "tests/records/system_data_fixtures.h"
#include "tests/records/replay_fixtures.h"
#include "tests/records/world_map_fixtures.h"
#include "tests/platform/bmp_fixture.h"
#include "tests/support/byte_writer.h"
#include "tests/support/midi_writer.h"
#include "tests/support/ogg_writer.h"
#include "tests/support/wave_fixture.h"

namespace {

using Seeds = std::map<std::string, std::vector<ByteWriter>>;

// A character of the current version with one flow of two commands.
ByteWriter CharaWithFlow() {
    flowfix::Command walk;
    walk.type = 1;
    walk.duration = 10;
    walk.params = {1, 2};
    flowfix::Command say;
    say.text = "hello";
    flowfix::Flow flow;
    flow.name = "walk";
    flow.keys.push_back(flowfix::KeyImage({1, 0, 2}));
    flow.commands = {flowfix::CommandImage(walk), flowfix::CommandImage(say)};
    deffix::Chara chara;
    chara.flows.push_back(flowfix::FlowImage(DATA_VERSION, flow));
    return deffix::CharaImage(DATA_VERSION, chara);
}

void AddStages(Seeds& seeds) {
    seeds["stage"].push_back(stagefix::SimpleStageFile(20));
    stagefix::Tail tail;
    deffix::Block stone;
    stone.name = "stone";
    tail.paletteBlocks = {deffix::BlockImage({}), deffix::BlockImage(stone)};
    tail.paletteCharas = {CharaWithFlow()};
    tail.paletteItems = {deffix::ItemImage({})};
    deffix::Block placed;
    placed.inheritMode = 2;
    placed.inheritIndex = 1;
    placed.switches[0] = 1;
    tail.blocks = {deffix::BlockImage(placed), deffix::BlockImage(stone)};
    tail.charas = {stagefix::HeroImage(), CharaWithFlow()};
    tail.items = {deffix::ItemImage({})};
    tail.layers.push_back(stagefix::LayerImage(1, 1, 16, 0, 0.5, 0.5, 0, 0, "bg.bmp", 0, 0));
    tail.texts.push_back(stagefix::TextImage("memo"));
    seeds["stage"].push_back(stagefix::StageFile(DATA_VERSION, stagefix::SettingsImage(DATA_VERSION), tail));
}

void AddPalettes(Seeds& seeds) {
    deffix::Block heir;
    heir.inheritMode = 1;
    heir.inheritIndex = 1;
    heir.switches[0] = 1;
    seeds["palette"].push_back(deffix::PaletteFile(
        DATA_VERSION, {deffix::BlockImage({}), deffix::BlockImage({}), deffix::BlockImage(heir)},
        {CharaWithFlow()}, {deffix::ItemImage({})}));
    seeds["palette"].push_back(deffix::PaletteFile(DATA_VERSION, {}, {}, {}));
}

void AddDatabases(Seeds& seeds) {
    using namespace dbfix;
    seeds["animeset"].push_back(ListFile(2, AnimeSetImage()));
    seeds["anime"].push_back(ListFile(2, AnimeImage("stand", 1)));
    seeds["bmp_charaexc"].push_back(ListFile(2, BmpImage()));
    seeds["swordtype"].push_back(ListFile(2, SwordImage()));
    seeds["effect"].push_back(ListFile(2, EffectImage()));
    seeds["charaeffect"].push_back(ListFile(2, EffectParamImage(1)));
    seeds["screffect"].push_back(ListFile(2, EffectParamImage(2)));
    seeds["picture"].push_back(ListFile(2, MediaImage("bmp\\picture\\p.bmp")));
    seeds["sound"].push_back(ListFile(2, MediaImage("wave\\s.wav")));
    seeds["bgm"].push_back(ListFile(2, MediaImage("bgm\\b.ogg")));
    for (auto& [kind, list] : seeds) list.push_back(ListFile(0, ByteWriter()));
}

// Twelve {int32 device, uint16 code, 2 padding} entries, then the count, the pad
// count and the use flag.
void AddKeyConfigs(Seeds& seeds) {
    ByteWriter w;
    for (int i = 0; i < 12; ++i) w.I32(i % 2).U16(static_cast<uint16_t>(0x25 + i)).U16(0);
    w.I32(12).I32(1).I32(1);
    seeds["keyconfig"].push_back(w);
}

void AddWorldMaps(Seeds& seeds) {
    mapfix::MapFile map;
    seeds["worldmap"].push_back(ByteWriter().U32(DATA_VERSION).Append(map.Image()));
    map.events = {{2, 3, "town", 1}, {5, 6, "cave"}};
    seeds["worldmap"].push_back(ByteWriter().U32(DATA_VERSION).Append(map.Image()));
}

void AddRankings(Seeds& seeds) {
    std::vector<cRankingFixtureTable> tables = DefaultRankingTables();
    tables[0].entries[0] = {1, 800, "aaa"};
    tables[2].entries[0] = {1, 6000, "xyz"};
    seeds["ranking"].push_back(RankingFileBytes(DATA_VERSION, tables));
    seeds["ranking"].push_back(RankingFileBytes(180, {EmptyRankingTable(0, 2), EmptyRankingTable(1, 1)}));
}

// "System.dat" of the current version with its keys, and of an old one its upgrades
// start from; a story slot of the current version and of one before the later fields.
void AddSettingsAndSlots(Seeds& seeds) {
    sysfix::SystemFile system;
    system.keys = {{0, "Direct3D", 1}, {1, "Font", 0}};
    seeds["system"].push_back(ByteWriter().U32(system.version).Append(system.Image()));
    system.version = 186;
    system.keys.clear();
    seeds["system"].push_back(ByteWriter().U32(system.version).Append(system.Image()));
    for (int32_t version : {DATA_VERSION, 500})
        seeds["storyslot"].push_back(ByteWriter().U32(version).Append(progfix::ProgressImage(version)));
}

void AddReplays(Seeds& seeds) {
    seeds["replay"].push_back(ReplayRecordFile(DATA_VERSION, {12345, {0}, {0}, {100}, {100}}));
    seeds["replay"].push_back(
        ReplayRecordFile(DATA_VERSION, {-1, {0, 4, 0, 8}, {0, 16, 0}, {10, 5, 20, 65}, {50, 1, 49}}));
    seeds["replay"].push_back(ReplayRecordFile(DATA_VERSION, {0, {}, {}, {}, {}}));
}

void AddBitmaps(Seeds& seeds) {
    seeds["bitmap"].push_back(BuildBmp(Bmp24(3, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0, 0xFFFFFF, 0x808080})));
    for (int nBits : {1, 4, 8, 16, 32}) {
        cBmpSpec desc = nBits < 16 ? Bmp24(2, 2, {0, 1, 1, 0}) : Bmp24(2, 2, {0, 0x7FFF, 0x7C00, 0x001F});
        desc.nBitCount = nBits;
        if (nBits < 16) desc.Palette = {0x000000, 0xFFFFFF};
        seeds["bitmap"].push_back(BuildBmp(desc));
    }
}

// PCM of each sample width, mono and stereo, and a file with a chunk before "data".
void AddWaves(Seeds& seeds) {
    ByteWriter ramp;
    for (int i = 0; i < 64; ++i) ramp.U8(static_cast<uint8_t>(i * 4));
    seeds["wave"].push_back(PcmWave(1, 22050, 8, ramp));
    seeds["wave"].push_back(PcmWave(2, 44100, 16, ramp));
    seeds["wave"].push_back(PcmWave(1, 48000, 24, ramp));
    seeds["wave"].push_back(PcmWave(2, 11025, 32, ramp));
    ByteWriter list;
    list.Bytes("INFO");
    seeds["wave"].push_back(RiffWave(ByteWriter()
                                         .Append(FmtChunk(1, 1, 8000, 16, 2, 18))
                                         .Append(WaveChunk("LIST", list))
                                         .Append(WaveChunk("data", ramp))));
}

// A format-0 song with a tempo, notes and running status; a format-1 song of two
// tracks with a text, a system-exclusive message and a program change.
void AddMidis(Seeds& seeds) {
    MidiTrackWriter one;
    one.Tempo(0, 500000).Event(0, {0x90, 0x3C, 0x64}).Event(48, {0x40, 0x64}).Event(48, {0x80, 0x3C, 0x00});
    one.Event(0, {0x3C, 0x00}).End(96);
    seeds["midi"].push_back(MidiFile(0, 96, {one}));
    MidiTrackWriter conductor, melody;
    conductor.Tempo(0, 400000).Event(0, {0xFF, 0x01, 0x04, 't', 'e', 'x', 't'}).End(0);
    melody.Event(0, {0xF0, 0x03, 0x7E, 0x7F, 0xF7}).Event(0, {0xC0, 0x05}).Event(10, {0x91, 0x40, 0x50});
    melody.Event(30, {0xB1, 0x07, 0x64}).Event(20, {0x81, 0x40, 0x00}).End(5);
    seeds["midi"].push_back(MidiFile(1, 480, {conductor, melody}));
}

// Short songs from the encoder, read back as bytes: mono and stereo at low rates, which
// keep the files to a few KB, and one with no samples at all.
void AddOggs(Seeds& seeds, const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "encoded.ogg";
    const struct {
        int nRate, nChannels;
        long nFrames;
    } kSongs[] = {{8000, 1, 400}, {11025, 2, 5000}, {8000, 1, 0}};
    for (const auto& song : kSongs) {
        if (!WriteOggSine(file.string(), song.nRate, song.nChannels, 440.0, song.nFrames)) continue;
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        seeds["ogg"].push_back(ByteWriter().Bytes(bytes));
    }
    std::filesystem::remove(file);
}

void AddExpressions(Seeds& seeds) {
    for (const char* text :
         {"my.hp = my.hp - 10", "C5 = rand(1, 6) * (2 + 3)", "sys.score = sys.score + tg.power / 2",
          "S3 = pl.v1 % 7", "sys.life = 3", "my.v2 = (C1 + (S2 - 4)) * -3", "tg.mhp = 0"})
        seeds["expression"].push_back(ByteWriter().Bytes(text));
}

// Flow lists as a character's flows are stored: the data version, the count, the flows.
ByteWriter FlowList(const std::vector<flowfix::Flow>& flows) {
    ByteWriter w;
    w.U32(DATA_VERSION).I32(static_cast<int32_t>(flows.size()));
    for (const flowfix::Flow& f : flows) w.Append(flowfix::FlowImage(DATA_VERSION, f));
    return w;
}

flowfix::Command Command(int8_t type, int16_t duration, int8_t noWait, std::vector<int32_t> params = {},
                         std::string text = "") {
    flowfix::Command c;
    c.type = type;
    c.duration = duration;
    c.noWait = noWait;
    c.params = std::move(params);
    c.text = std::move(text);
    return c;
}

// A flow of every command kind in turn; a flow of the before-stage trigger with no-wait
// commands of the system's kinds; a loop over two waits with a code command; a flow
// with a lock letter and one that starts by a key sequence.
void AddFlows(Seeds& seeds) {
    flowfix::Flow every;
    for (int8_t type = 1; type <= 39; ++type)
        every.commands.push_back(flowfix::CommandImage(Command(type, 2, type % 3 == 0, {1, 2, 3, 4})));
    flowfix::Flow before;
    before.trigger = 18;
    for (int8_t type : {37, 38, 35, 22, 19})
        before.commands.push_back(flowfix::CommandImage(Command(type, 0, 1, {}, "C1 = C1 + 1")));
    flowfix::Flow loop;
    loop.lockLetter = 2;
    loop.commands = {flowfix::CommandImage(Command(39, 0, 0, {3, 2})),
                     flowfix::CommandImage(Command(1, 2, 0)),
                     flowfix::CommandImage(Command(37, 1, 0, {}, "my.v1 = my.v1 + 1"))};
    flowfix::Flow keyed;
    keyed.trigger = 1;
    keyed.keys.push_back(flowfix::KeyImage({1, 0, 2}));
    keyed.commands = {flowfix::CommandImage(Command(10, 8, 0)),
                      flowfix::CommandImage(Command(19, 4, 0, {}, "hi"))};
    seeds["flow"].push_back(FlowList({every}));
    seeds["flow"].push_back(FlowList({before, loop}));
    seeds["flow"].push_back(FlowList({keyed, loop, every}));
    seeds["flow"].push_back(FlowList({}));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds DIR\n");
        return 2;
    }
    Seeds seeds;
    AddDatabases(seeds);
    AddStages(seeds);
    AddPalettes(seeds);
    AddKeyConfigs(seeds);
    AddBitmaps(seeds);
    AddWorldMaps(seeds);
    AddRankings(seeds);
    AddSettingsAndSlots(seeds);
    AddReplays(seeds);
    AddWaves(seeds);
    AddMidis(seeds);
    AddOggs(seeds, argv[1]);
    AddExpressions(seeds);
    AddFlows(seeds);
    for (const auto& [kind, list] : seeds) {
        const std::filesystem::path folder = std::filesystem::path(argv[1]) / kind;
        std::filesystem::create_directories(folder);
        for (size_t i = 0; i < list.size(); ++i) {
            if (!list[i].WriteTo((folder / ("seed-" + std::to_string(i))).string())) {
                std::fprintf(stderr, "%s: cannot be written\n", folder.c_str());
                return 1;
            }
        }
    }
    return 0;
}
