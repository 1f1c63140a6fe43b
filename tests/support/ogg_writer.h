// tests/support/ogg_writer.h
// Encodes a sine tone as an Ogg Vorbis file with libvorbisenc, so Ogg tests need no
// sample files.
#pragma once

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

// nFrames frames of a sine of fHz at nRate on nChannels (every channel the same);
// false when the file cannot be written.
inline bool WriteOggSine(const std::string& nativePath, int nRate, int nChannels, double fHz, long nFrames,
                         double amplitude = 0.5) {
    FILE* out = std::fopen(nativePath.c_str(), "wb");
    if (!out) return false;
    vorbis_info vi;
    vorbis_info_init(&vi);
    // Quality 1.0 is the top of the VBR scale; a rate or channel count the encoder does not
    // support also gives false, with the file already created.
    if (vorbis_encode_init_vbr(&vi, nChannels, nRate, 1.0f) != 0) {
        std::fclose(out);
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 1);
    ogg_packet header, comment, code;
    vorbis_analysis_headerout(&vd, &vc, &header, &comment, &code);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comment);
    ogg_stream_packetin(&os, &code);
    ogg_page page;
    // Flushing, unlike pageout, forces out part-filled pages, so the three headers are written at
    // once and audio starts on a fresh page, as Vorbis requires.
    while (ogg_stream_flush(&os, &page)) {
        std::fwrite(page.header, 1, page.header_len, out);
        std::fwrite(page.body, 1, page.body_len, out);
    }
    const double kPi = 3.14159265358979323846;
    long done = 0;
    bool bEnd = false;
    while (!bEnd) {
        // 2500 frames go in as 1024, 1024 and 452; the next pass gets 0 and takes the end branch.
        long n = std::min(1024L, nFrames - done);
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (long i = 0; i < n; ++i) {
                // The phase counts from the start of the file, so the sine runs on unbroken across
                // blocks.
                float v = static_cast<float>(amplitude * std::sin(2 * kPi * fHz * double(done + i) / nRate));
                for (int c = 0; c < nChannels; ++c) buffer[c][i] = v;
            }
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            done += n;
        } else {
            // Zero samples tell the encoder the input is over, so it drains what it holds and
            // marks the last packet as end of stream.
            vorbis_analysis_wrote(&vd, 0);
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                // Packets gather until a page is full or the stream ends; the end page stops the
                // outer loop.
                while (ogg_stream_pageout(&os, &page)) {
                    std::fwrite(page.header, 1, page.header_len, out);
                    std::fwrite(page.body, 1, page.body_len, out);
                    if (ogg_page_eos(&page)) bEnd = true;
                }
            }
        }
    }
    // The block goes before the state it was made from, and vi last because vd points to it.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return std::fclose(out) == 0;
}
