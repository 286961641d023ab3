#pragma once

// The layer's hearing of its own entry points: off, each entry point costs one branch; while
// recording, each call the owner makes is made and then written down as apitrace's dump writes
// it; while cutting, the calls are counted and only the first ones made. See GLCalls.h.

#include <GL/gl.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

namespace gllayer {

// False in the page built without the recorder, which the benchmark weighs today's closed
// recorder against: the entry points' branch is then not compiled at all.
#ifdef FUNK_WITHOUT_CALL_RECORDER
inline constexpr bool CallRecorderBuilt = false;
#else
inline constexpr bool CallRecorderBuilt = true;
#endif

enum class ECallMode : std::uint8_t { Off, Record, Cut };
extern ECallMode CallMode;
// While a cut is made for its state alone: batches and clears are dropped.
extern bool CutDrawsNothing;

// One call's text: name(argument = value, ...) = result.
class TCallText {
public:
    TCallText& Name(const char* name);
    TCallText& Int(const char* name, long long value);
    TCallText& Uint(const char* name, unsigned long long value);
    TCallText& Float(const char* name, float value);
    TCallText& Double(const char* name, double value);
    TCallText& Enum(const char* name, GLenum value);
    // glBegin's mode, whose 0 and 1 are GL_POINTS and GL_LINES.
    TCallText& Mode(const char* name, GLenum value);
    TCallText& Boolean(const char* name, GLboolean value);
    // The attribute bits by name, in ascending order.
    TCallText& Bits(const char* name, GLbitfield value);
    TCallText& Floats(const char* name, const GLfloat* values, int count);
    TCallText& Doubles(const char* name, const GLdouble* values, int count);
    TCallText& Ints(const char* name, const GLint* values, int count);
    TCallText& Uints(const char* name, const GLuint* values, int count);
    TCallText& Booleans(const char* name, const GLboolean* values, int count);
    // A pointer argument apitrace shows by what it points to: NULL or a blob of bytes.
    TCallText& Blob(const char* name, const void* data, std::size_t bytes);
    TCallText& ReturnsBoolean(GLboolean value);
    TCallText& ReturnsEnum(GLenum value);
    TCallText& ReturnsUint(unsigned value);
    // Closes the argument list of a call without a result.
    std::string Finished() &&
    {
        if (!Closed)
            Text += ')';
        return std::move(Text);
    }

private:
    TCallText& Argument(const char* name);
    std::string Text;
    bool Closed = false;
};

// How many values the state query of pname gives (0 for one the layer does not know).
int StateValueCount(GLenum pname);

// Whether the next call is made: always while recording; while cutting, while it is within the
// budget, and a query beyond it too (its caller's variables are then defined, and it changes
// nothing).
bool TakeCall(bool query);
void AppendCall(std::string text);
void NoteBlockBegin(GLenum mode);
void NoteBlockEnd();
// While cutting, after each call made: the watched pixel read where asked (GLCalls.h).
void AfterCutCall();
// While a pixel is watched, at each glEnd: the block just added to the batch, its vertices from
// firstVertex and its wide lines' corners from firstCorner, is weighed against the pixel, so
// that a reading is made only after blocks that may have drawn on it.
extern bool PixelWatched;
void NoteBlockDrawn(std::size_t firstVertex, std::size_t firstCorner);

// The call heard: made with hearing off (so that calls the layer makes of itself are not heard),
// then, while recording, written down by describe(text, result).
template <class TMake, class TDescribe>
auto Heard(bool query, TMake make, TDescribe describe) -> decltype(make())
{
    using TResult = decltype(make());
    if (!TakeCall(query)) {
        if constexpr (std::is_void_v<TResult>)
            return;
        else
            return TResult{};
    }
    const ECallMode mode = CallMode;
    CallMode = ECallMode::Off;
    TCallText text;
    if constexpr (std::is_void_v<TResult>) {
        make();
        CallMode = mode;
        if (mode == ECallMode::Cut)
            AfterCutCall();
        if (mode == ECallMode::Record) {
            describe(text, 0);
            AppendCall(std::move(text).Finished());
        }
    } else {
        const TResult result = make();
        CallMode = mode;
        if (mode == ECallMode::Cut)
            AfterCutCall();
        if (mode == ECallMode::Record) {
            describe(text, result);
            AppendCall(std::move(text).Finished());
        }
        return result;
    }
}

}  // namespace gllayer

// The first line of each entry point: `self` is the call again, made when heard.
#define FUNK_GL_HEARD(query, self, ...)                                                            \
    if (::gllayer::CallRecorderBuilt && ::gllayer::CallMode != ::gllayer::ECallMode::Off)          \
        [[unlikely]]                                                                               \
        return ::gllayer::Heard(                                                                   \
            query, [&] { return self; },                                                           \
            [&](::gllayer::TCallText& call, [[maybe_unused]] const auto& result) {                 \
                call __VA_ARGS__;                                                                  \
            });
