// Writes Korvel's six sounds into a resource folder:
//   make_sounds [output-dir]        (default: res)
//
// Every sound is synthesised from notes: band-limited oscillators (Fourier series cut off
// smoothly below the Nyquist frequency, so the 8 kHz sounds do not alias), raised-cosine
// attacks and releases (no clicks), a little filtered noise from a fixed-seed generator for
// the drums. Each sound is scaled to its peak level (-3 dBFS or less) and written as a PCM
// WAV file with the chunks "fmt ", "fact" and "data". The output depends on nothing but this
// file.
//
// Built with KORVEL_SOUNDS_ONLY, it is the browser build's maker of the same files: no main(),
// and KorvelSynthesizedSound() gives one sound's WAV bytes (the page makes its sounds instead of
// downloading them; win32/web/packed_resources.h), KorvelMakesSound() whether it makes a name.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#ifndef KORVEL_SOUNDS_ONLY
#include <fstream>
#endif

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Format {
    int channels;
    int rate;
    int bits;
    int frames;
};

enum class Wave { Sine, Triangle, Square, Pulse25, Pulse12, Saw };

// Amplitude of harmonic k in the Fourier series of a unit-peak waveform.
double harmonicAmplitude(Wave wave, int k) {
    switch (wave) {
        case Wave::Sine:
            return k == 1 ? 1.0 : 0.0;
        case Wave::Triangle:
            return k % 2 ? (((k - 1) / 2) % 2 ? -1.0 : 1.0) * 8.0 / (kPi * kPi * k * k) : 0.0;
        case Wave::Square:
            return k % 2 ? 4.0 / (kPi * k) : 0.0;
        case Wave::Pulse25:
            return 2.0 / (kPi * k) * std::sin(kPi * k * 0.25) * 1.3;
        case Wave::Pulse12:
            return 2.0 / (kPi * k) * std::sin(kPi * k * 0.125) * 1.6;
        case Wave::Saw:
            return (k % 2 ? 1.0 : -1.0) * 2.0 / (kPi * k);
    }
    return 0.0;
}

// Attack and release are raised-cosine ramps; between them the level decays exponentially
// from 1 towards `sustain` (no decay when `decay` is 0). The release lies inside the note's
// duration, so a note is silent again at its end.
struct Envelope {
    double attack = 0.005;
    double decay = 0.0;
    double sustain = 1.0;
    double release = 0.02;
};

double envelopeAt(const Envelope& env, double t, double duration) {
    if (t <= 0.0 || t >= duration) {
        return 0.0;
    }
    const double attack = std::min(env.attack, duration * 0.5);
    const double release = std::min(env.release, duration - attack);
    double level = 1.0;
    if (t < attack) {
        level = 0.5 - 0.5 * std::cos(kPi * t / attack);
    } else if (env.decay > 0.0) {
        level = env.sustain + (1.0 - env.sustain) * std::exp(-(t - attack) / env.decay);
    }
    const double releaseStart = duration - release;
    if (t > releaseStart) {
        level *= 0.5 + 0.5 * std::cos(kPi * (t - releaseStart) / release);
    }
    return level;
}

struct Note {
    double start = 0.0;      // seconds
    double duration = 0.0;   // seconds, release included
    double freq = 0.0;       // Hz at the start
    double freqEnd = 0.0;    // Hz at the end of an exponential glide; 0 = no glide
    double glideTime = 0.0;  // seconds the glide takes; 0 = the whole note
    Wave wave = Wave::Square;
    double gain = 0.3;
    Envelope env;
    double ceiling = 1e9;        // highest harmonic frequency, further capped below Nyquist
    double vibratoDepth = 0.0;   // fraction of the frequency
    double vibratoRate = 5.5;    // Hz
    double vibratoDelay = 0.15;  // seconds before the vibrato fades in
    double pan = 0.0;            // -1 left .. +1 right (stereo sounds only)
};

Note tone(double start, double duration, double freq) {
    Note note;
    note.start = start;
    note.duration = duration;
    note.freq = freq;
    return note;
}

double midiHz(double key) {
    return 440.0 * std::pow(2.0, (key - 69.0) / 12.0);
}

// Fixed-seed xorshift: the same noise on every run.
class Noise {
public:
    double next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<double>(state_) / 2147483648.0 - 1.0;
    }

private:
    std::uint32_t state_ = 0x4B6F7276u;
};

struct NoiseHit {
    double start;
    double duration;
    double gain;
    double lowpassHz;   // one-pole low-pass on the noise
    double highpassHz;  // one-pole high-pass after it (also removes DC)
    double decay;       // seconds of exponential decay
    double pan = 0.0;
};

class Track {
public:
    explicit Track(const Format& format)
        : format_(format),
          left_(static_cast<size_t>(format.frames)),
          right_(static_cast<size_t>(format.frames)) {}

    void add(const Note& note) {
        const double rate = format_.rate;
        const double ceiling = std::min(note.ceiling, rate * 0.45);
        const double fadeFrom = ceiling * 0.7;  // harmonics fade out between here and the ceiling
        const double glideTime = note.glideTime > 0.0 ? note.glideTime : note.duration;
        double phase = 0.0;
        forEachFrame(
            note.start, note.duration,
            [&](double t) {
                double freq = note.freq;
                if (note.freqEnd > 0.0) {
                    freq *= std::pow(note.freqEnd / note.freq, std::min(t / glideTime, 1.0));
                }
                if (note.vibratoDepth > 0.0 && t > note.vibratoDelay) {
                    const double fadeIn = std::min((t - note.vibratoDelay) / 0.15, 1.0);
                    freq *= 1.0 +
                            note.vibratoDepth * fadeIn * std::sin(2.0 * kPi * note.vibratoRate * t);
                }
                double value = 0.0;
                for (int k = 1; k * freq < ceiling; ++k) {
                    const double h = k * freq;
                    const double weight =
                        h <= fadeFrom
                            ? 1.0
                            : 0.5 + 0.5 * std::cos(kPi * (h - fadeFrom) / (ceiling - fadeFrom));
                    value +=
                        harmonicAmplitude(note.wave, k) * weight * std::sin(2.0 * kPi * k * phase);
                }
                phase += freq / rate;
                phase -= std::floor(phase);
                return value * note.gain * envelopeAt(note.env, t, note.duration);
            },
            note.pan);
    }

    void add(const NoiseHit& hit) {
        const double rate = format_.rate;
        const double lowCoeff = 1.0 - std::exp(-2.0 * kPi * hit.lowpassHz / rate);
        const double highCoeff = std::exp(-2.0 * kPi * hit.highpassHz / rate);
        double low = 0.0;
        double highIn = 0.0;
        double highOut = 0.0;
        Envelope env{0.001, hit.decay, 0.0, std::min(0.01, hit.duration * 0.3)};
        forEachFrame(
            hit.start, hit.duration,
            [&](double t) {
                low += lowCoeff * (noise_.next() - low);
                highOut = highCoeff * (highOut + low - highIn);
                highIn = low;
                return highOut * hit.gain * envelopeAt(env, t, hit.duration);
            },
            hit.pan);
    }

    // Interleaved samples scaled so that the loudest one sits at `peakDb` dBFS.
    std::vector<double> finish(double peakDb) const {
        double peak = 0.0;
        for (size_t i = 0; i < left_.size(); ++i) {
            peak = std::max({peak, std::fabs(left_[i]), std::fabs(right_[i])});
        }
        const double scale = peak > 0.0 ? std::pow(10.0, peakDb / 20.0) / peak : 0.0;
        std::vector<double> out;
        for (size_t i = 0; i < left_.size(); ++i) {
            if (format_.channels == 1) {
                out.push_back(left_[i] * scale);
            } else {
                out.push_back(left_[i] * scale);
                out.push_back(right_[i] * scale);
            }
        }
        return out;
    }

private:
    // Calls `sample(t)` for every frame inside [start, start + duration), t measured from
    // `start`, and mixes the result in. Mono sounds ignore `pan`; stereo uses equal power.
    template <typename Sample>
    void forEachFrame(double start, double duration, Sample&& sample, double pan) {
        const double rate = format_.rate;
        const auto first = static_cast<long>(std::ceil(start * rate));
        // The tolerance keeps a note that ends exactly on the last frame from rounding past it.
        const auto end = static_cast<long>(std::ceil((start + duration) * rate - 1e-6));
        if (first < 0 || end > format_.frames) {
            std::fprintf(stderr, "make_sounds: a note at %.3f s runs outside the sound\n", start);
            std::exit(1);
        }
        const double angle = (pan + 1.0) * kPi / 4.0;
        const double leftGain = format_.channels == 1 ? 1.0 : std::cos(angle) * std::sqrt(2.0);
        const double rightGain = format_.channels == 1 ? 1.0 : std::sin(angle) * std::sqrt(2.0);
        for (long i = first; i < end; ++i) {
            const double value = sample(i / rate - start);
            left_[static_cast<size_t>(i)] += value * leftGain;
            right_[static_cast<size_t>(i)] += value * rightGain;
        }
    }

    Format format_;
    std::vector<double> left_;
    std::vector<double> right_;
    Noise noise_;
};

void put16(std::string& out, unsigned value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}
void put32(std::string& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

std::string wavBytes(const Format& format, const std::vector<double>& samples) {
    std::string data;
    for (double s : samples) {
        if (format.bits == 8) {
            data += static_cast<char>(static_cast<int>(std::lround(128.0 + s * 127.0)));
        } else {
            put16(data, static_cast<unsigned>(static_cast<int>(std::lround(s * 32767.0))) & 0xFFFF);
        }
    }
    const unsigned blockAlign = static_cast<unsigned>(format.channels * format.bits / 8);
    const std::uint32_t pad = data.size() % 2;
    std::string file = "RIFF";
    put32(file, static_cast<std::uint32_t>(4 + (8 + 16) + (8 + 4) + (8 + data.size() + pad)));
    file += "WAVEfmt ";
    put32(file, 16);
    put16(file, 1);  // PCM
    put16(file, static_cast<unsigned>(format.channels));
    put32(file, static_cast<std::uint32_t>(format.rate));
    put32(file, static_cast<std::uint32_t>(format.rate) * blockAlign);
    put16(file, blockAlign);
    put16(file, static_cast<unsigned>(format.bits));
    file += "fact";
    put32(file, 4);
    put32(file, static_cast<std::uint32_t>(format.frames));
    file += "data";
    put32(file, static_cast<std::uint32_t>(data.size()));
    file += data;
    if (pad) {
        file += '\0';
    }
    return file;
}

// ---- The title tune -----------------------------------------------------------------------
// Four bars of 4/4 in C major (C, Am, F, G) on a grid of 64 sixteenths that fills the 8.5 s
// exactly (about 113 beats a minute). Every note has released before the last frame and the
// first starts from silence, so the loop seam is a musical bar line with no click.

constexpr double kStep = 8.5 / 64.0;

struct Cell {
    int step;
    int length;  // sixteenths
    int key;     // MIDI note
};

const Cell kMelody[] = {
    // bar 1: C
    {0, 2, 67},
    {2, 2, 72},
    {4, 2, 76},
    {6, 4, 79},
    {10, 2, 76},
    {12, 2, 72},
    {14, 2, 76},
    // bar 2: Am
    {16, 3, 81},
    {19, 1, 79},
    {20, 2, 76},
    {22, 2, 72},
    {24, 4, 76},
    {28, 2, 69},
    {30, 2, 72},
    // bar 3: F
    {32, 2, 77},
    {34, 2, 81},
    {36, 3, 84},
    {39, 1, 81},
    {40, 2, 77},
    {42, 2, 81},
    {44, 2, 84},
    {46, 2, 86},
    // bar 4: G, falling back towards the first bar's G
    {48, 3, 83},
    {51, 1, 81},
    {52, 2, 79},
    {54, 2, 74},
    {56, 2, 77},
    {58, 2, 74},
    {60, 3, 71},
};

struct Chord {
    int root;      // MIDI note of the bass root, octave 2
    int tones[3];  // arpeggio notes, octave 4
};

const Chord kChords[4] = {
    {36, {60, 64, 67}},  // C
    {45, {57, 60, 64}},  // Am
    {41, {57, 60, 65}},  // F
    {43, {59, 62, 67}},  // G
};

void writeMenuMusic(Track& track) {
    for (const Cell& c : kMelody) {
        Note n = tone(c.step * kStep, c.length * kStep, midiHz(c.key));
        n.wave = Wave::Pulse25;
        n.gain = 0.34;
        n.env = {0.006, 0.35, 0.6, 0.03};
        n.vibratoDepth = c.length >= 3 ? 0.004 : 0.0;
        n.vibratoDelay = 0.18;
        track.add(n);
    }
    const int arpOrder[4] = {0, 1, 2, 1};
    for (int bar = 0; bar < 4; ++bar) {
        const Chord& chord = kChords[bar];
        // Bass: root, octave, root, octave, fifth, octave, root, octave (eighths).
        const int bassOffsets[8] = {0, 12, 0, 12, 7, 12, 0, 12};
        for (int e = 0; e < 8; ++e) {
            Note n =
                tone((bar * 16 + e * 2) * kStep, 2 * kStep, midiHz(chord.root + bassOffsets[e]));
            n.wave = Wave::Triangle;
            n.gain = 0.42;
            n.env = {0.004, 0.12, 0.45, 0.025};
            n.ceiling = 2000;
            track.add(n);
        }
        // A soft arpeggio on the sixteenths, an octave above the chord, behind the melody.
        for (int s = 0; s < 16; ++s) {
            Note n = tone((bar * 16 + s) * kStep, kStep, midiHz(chord.tones[arpOrder[s % 4]] + 12));
            n.wave = Wave::Square;
            n.gain = 0.09;
            n.env = {0.003, 0.05, 0.2, 0.02};
            n.ceiling = 2600;
            track.add(n);
        }
        // Drums: kick on 1 and 3, snare on 2 and 4, closed hats on the off eighths.
        for (int beat : {0, 8}) {
            Note kick = tone((bar * 16 + beat) * kStep, 0.13, 150.0);
            kick.freqEnd = 45.0;
            kick.glideTime = 0.08;
            kick.wave = Wave::Sine;
            kick.gain = 0.55;
            kick.env = {0.002, 0.05, 0.0, 0.03};
            track.add(kick);
        }
        for (int beat : {4, 12}) {
            track.add(NoiseHit{(bar * 16 + beat) * kStep, 0.12, 0.5, 3000, 400, 0.045});
            Note body = tone((bar * 16 + beat) * kStep, 0.08, 190.0);
            body.freqEnd = 150.0;
            body.wave = Wave::Sine;
            body.gain = 0.2;
            body.env = {0.002, 0.03, 0.0, 0.02};
            track.add(body);
        }
        for (int off : {2, 6, 10, 14}) {
            track.add(NoiseHit{(bar * 16 + off) * kStep, 0.05, 0.35, 3800, 2200, 0.015});
        }
    }
    // A snare pickup at the end of the last bar leads into the loop.
    track.add(NoiseHit{63 * kStep, kStep, 0.35, 3000, 400, 0.04});
}

// ---- The cues -----------------------------------------------------------------------------

void writeEat(Track& track) {
    // A short crunch, then two quick upward blips: bite and swallow.
    track.add(NoiseHit{0.0, 0.035, 0.7, 3500, 900, 0.012});
    Note bite = tone(0.004, 0.075, 520.0);
    bite.freqEnd = 1040.0;
    bite.wave = Wave::Square;
    bite.gain = 0.45;
    bite.env = {0.002, 0.04, 0.3, 0.015};
    bite.ceiling = 3400;
    track.add(bite);
    Note gulp = tone(0.075, 0.12, 780.0);
    gulp.freqEnd = 1560.0;
    gulp.glideTime = 0.05;
    gulp.wave = Wave::Pulse25;
    gulp.gain = 0.42;
    gulp.env = {0.002, 0.05, 0.25, 0.03};
    gulp.ceiling = 3400;
    track.add(gulp);
    Note echo = tone(0.19, 0.18, 1560.0);
    echo.wave = Wave::Triangle;
    echo.gain = 0.15;
    echo.env = {0.003, 0.05, 0.0, 0.05};
    track.add(echo);
}

void writeReady(Track& track) {
    // C5, E5, G5 rising, the last one held with a little vibrato.
    const double starts[3] = {0.0, 0.1, 0.2};
    const double lengths[3] = {0.12, 0.12, 0.2};
    const int keys[3] = {72, 76, 79};
    for (int i = 0; i < 3; ++i) {
        Note n = tone(starts[i], lengths[i], midiHz(keys[i]));
        n.wave = Wave::Pulse25;
        n.gain = 0.32;
        n.env = {0.004, 0.08, 0.55, 0.04};
        n.ceiling = 7000;
        n.vibratoDepth = i == 2 ? 0.005 : 0.0;
        n.vibratoDelay = 0.06;
        track.add(n);
        Note sub = n;
        sub.freq = midiHz(keys[i] - 12);
        sub.wave = Wave::Triangle;
        sub.gain = 0.25;
        track.add(sub);
    }
}

void writeGo(Track& track) {
    // A quick G5 pickup into a bright C major chord that rings out.
    Note pickup = tone(0.0, 0.075, midiHz(79));
    pickup.wave = Wave::Pulse12;
    pickup.gain = 0.3;
    pickup.env = {0.003, 0.04, 0.6, 0.02};
    pickup.ceiling = 12000;
    track.add(pickup);
    for (int key : {84, 88, 91}) {
        Note n = tone(0.07, 0.485, midiHz(key));
        n.freq = midiHz(key - 0.6);  // a tiny scoop up into pitch
        n.freqEnd = midiHz(key);
        n.glideTime = 0.025;
        n.wave = key == 84 ? Wave::Pulse12 : Wave::Pulse25;
        n.gain = key == 84 ? 0.3 : 0.18;
        n.env = {0.004, 0.16, 0.25, 0.12};
        n.ceiling = 12000;
        n.vibratoDepth = 0.004;
        n.vibratoDelay = 0.12;
        track.add(n);
    }
    Note sparkle = tone(0.07, 0.3, midiHz(96));
    sparkle.wave = Wave::Sine;
    sparkle.gain = 0.1;
    sparkle.env = {0.002, 0.06, 0.0, 0.08};
    track.add(sparkle);
    Note bass = tone(0.07, 0.45, midiHz(48));
    bass.wave = Wave::Triangle;
    bass.gain = 0.3;
    bass.env = {0.004, 0.15, 0.3, 0.1};
    track.add(bass);
}

void writeLevelUp(Track& track) {
    // Fanfare: G4 C5 E5 G5 - E5 G5 (held), with a third below and a bass line.
    struct Part {
        double start, length;
        int key, harmony, bass;
    };
    const Part parts[] = {
        {0.00, 0.11, 67, 64, 48}, {0.11, 0.11, 72, 67, 48}, {0.22, 0.11, 76, 72, 48},
        {0.33, 0.22, 79, 76, 43}, {0.55, 0.11, 76, 72, 43}, {0.66, 0.87, 79, 76, 48},
    };
    for (const Part& p : parts) {
        const bool held = p.length > 0.5;
        Note lead = tone(p.start, p.length, midiHz(p.key));
        lead.wave = Wave::Saw;
        lead.gain = 0.34;
        lead.env = {0.008, held ? 0.4 : 0.1, held ? 0.5 : 0.7, held ? 0.35 : 0.03};
        lead.ceiling = 4200;
        lead.vibratoDepth = held ? 0.006 : 0.0;
        lead.vibratoDelay = 0.2;
        track.add(lead);
        Note harmony = lead;
        harmony.freq = midiHz(p.harmony);
        harmony.wave = Wave::Square;
        harmony.gain = 0.17;
        harmony.ceiling = 3000;
        track.add(harmony);
        Note bass = lead;
        bass.freq = midiHz(p.bass);
        bass.wave = Wave::Triangle;
        bass.gain = 0.34;
        bass.vibratoDepth = 0.0;
        track.add(bass);
    }
}

void writeGameOver(Track& track) {
    // E5 D5 C5 B4, then a long A4 that sags a semitone as it fades; a sixth below on the
    // right, the melody on the left, and a quiet echo of each on the other side.
    struct Part {
        double start, length;
        int key, harmony;
    };
    const Part parts[] = {
        {0.00, 0.30, 76, 67}, {0.30, 0.30, 74, 65}, {0.60, 0.30, 72, 64},
        {0.90, 0.30, 71, 62}, {1.20, 1.45, 69, 60},
    };
    for (int echo = 0; echo < 2; ++echo) {
        const double delay = echo ? 0.11 : 0.0;
        const double level = echo ? 0.3 : 1.0;
        for (const Part& p : parts) {
            const bool last = p.length > 1.0;
            Note lead = tone(p.start + delay, p.length, midiHz(p.key));
            lead.wave = Wave::Pulse25;
            lead.gain = 0.32 * level;
            lead.env = {0.01, last ? 0.7 : 0.2, last ? 0.3 : 0.6, last ? 0.6 : 0.05};
            lead.ceiling = 3200;
            if (last) {
                lead.freqEnd = midiHz(p.key - 1);
                lead.vibratoDepth = 0.008;
                lead.vibratoRate = 5.0;
                lead.vibratoDelay = 0.25;
            }
            lead.pan = echo ? 0.5 : -0.35;
            track.add(lead);
            Note harmony = lead;
            harmony.freq = midiHz(p.harmony);
            harmony.freqEnd = last ? midiHz(p.harmony - 1) : 0.0;
            harmony.wave = Wave::Triangle;
            harmony.gain = 0.3 * level;
            harmony.pan = echo ? -0.5 : 0.35;
            track.add(harmony);
        }
    }
    Note bass = tone(1.20, 1.55, midiHz(45));
    bass.freqEnd = midiHz(44);
    bass.wave = Wave::Triangle;
    bass.gain = 0.35;
    bass.env = {0.02, 0.8, 0.3, 0.7};
    track.add(bass);
}

struct Sound {
    const char* file;
    Format format;
    void (*compose)(Track&);
    double peakDb;  // "ready" sits lower, so that "go" comes out the louder of the two
};

const Sound kSounds[] = {
    {"menu_music.wav", {1, 8000, 8, 68000}, writeMenuMusic, -3.0},
    {"eat.wav", {1, 8000, 8, 3106}, writeEat, -3.0},
    {"ready.wav", {1, 44100, 16, 17746}, writeReady, -6.0},
    {"go.wav", {1, 44100, 16, 24645}, writeGo, -3.0},
    {"level_up.wav", {1, 11025, 16, 16992}, writeLevelUp, -3.0},
    {"game_over.wav", {2, 8000, 8, 22962}, writeGameOver, -3.0},
};

const Sound* FindSound(const std::string& file) {
    const auto found = std::find_if(std::begin(kSounds), std::end(kSounds),
                                    [&](const Sound& sound) { return file == sound.file; });
    return found == std::end(kSounds) ? nullptr : found;
}

}  // namespace

bool KorvelMakesSound(const std::string& file) {
    return FindSound(file) != nullptr;
}

std::string KorvelSynthesizedSound(const std::string& file) {
    const Sound* sound = FindSound(file);
    if (!sound) {
        return {};
    }
    Track track(sound->format);
    sound->compose(track);
    return wavBytes(sound->format, track.finish(sound->peakDb));
}

#ifndef KORVEL_SOUNDS_ONLY
int main(int argc, char** argv) {
    const std::string dir = argc > 1 ? argv[1] : "res";
    for (const Sound& sound : kSounds) {
        const std::string path = dir + "/" + sound.file;
        const std::string wav = KorvelSynthesizedSound(sound.file);
        std::ofstream out(path, std::ios::binary);
        out.write(wav.data(), static_cast<std::streamsize>(wav.size()));
        if (!out) {
            std::fprintf(stderr, "make_sounds: cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("wrote %s\n", path.c_str());
    }
    return 0;
}
#endif
