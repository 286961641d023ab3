#pragma once

#include <functional>

class TBareGLWindow;
class TBareScene;
class TForm1;

// The program's window and the bare window over the same area, one on screen at a time so that
// each swaps its whole area to the screen. The frame and the tick benchmarks both measure
// through it, in turns.
class TSideBySide {
public:
    TSideBySide(TForm1& form, TBareGLWindow& bare);

    void ShowProgram();
    void ShowBare();
    // The scene's state belongs in the bare window's context. Set in whichever context the last
    // batch left current, it would leave the bare scene drawing with the defaults and change the
    // program's own state under it.
    void SetUpBare(TBareScene& scene);

    // Alternating which side goes first spreads any drift of the machine over both.
    template <class TProgramSide, class TBareSide>
    static void InTurns(int runs, TProgramSide&& programSide, TBareSide&& bareSide)
    {
        for (int run = 0; run < runs; ++run) {
            if (run % 2 == 0) {
                programSide();
                bareSide();
            } else {
                bareSide();
                programSide();
            }
        }
    }

    TForm1& Form;
    TBareGLWindow& Bare;
};

void ProcessEventsFor(int milliseconds);
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs);
// Ends the benchmark with the reason when the condition does not hold.
void Require(bool condition, const char* what);

// After a window is shown or hidden the X server and Qt need a moment to exchange the
// map, expose and configure events; measuring meanwhile would time a window half covered.
inline constexpr int SettleMs = 40;
inline constexpr int ExposeTimeoutMs = 5000;
