// qVidPlayer: plays one video file through a DirectShow filter graph in a video window owned
// by the game's window. Render blocks the game's thread until the clip ends or Escape is
// pressed, calling the game's callback on every pass; from there Play, Pause, Stop (rewind and
// hold) and Restart steer the clip. Failures go to the debugger output in the debug library.
#ifndef QVIDPLAYER_H
#define QVIDPLAYER_H

#include "system/qexport.h"

#include <windows.h>
#include <dshow.h>

class QEXPORT qVidPlayer
{
public:
    qVidPlayer();
    // A copy shares the graph with references of its own, so each player releases once; only
    // the player whose Init initialised COM uninitialises it.
    qVidPlayer(const qVidPlayer& other);
    qVidPlayer& operator=(const qVidPlayer& other);
    ~qVidPlayer(); // Shutdown

    // Builds the graph for the file (ANSI name, at most 259 characters) and centres the video
    // window on the screen, as a child of the owner when one is given. A player that still
    // holds a graph releases it first.
    bool Init(const char* fileName, HWND owner);
    bool SetWindowStyleEx(long style);
    bool SetShowWindow(long showCommand);
    // Scales the window's current size (unless scale is 1.0), centres it, runs the graph and
    // loops until the clip ends (true), Escape is down (true, graph stopped), the user closes
    // the video window (true) or playback fails (false). The callback may be null.
    bool Render(void (*callback)(), float scale);
    // Only while Render runs (from the callback); otherwise true without doing anything.
    bool Play();
    bool Pause();
    bool Stop();    // rewinds to the start and holds there; Render goes on looping
    bool Restart(); // rewinds and plays
    void Shutdown();

private:
    bool Check(HRESULT hr); // stores hr in m_hr; on failure reports it and answers false
    bool Centre();
    bool Rewind(bool run);
    void Release();

    IGraphBuilder* m_pGraph;         // filter graph, null when none
    IMediaControl* m_pMediaControl;  // run, pause, stop
    IMediaEventEx* m_pMediaEvent;    // the graph's events
    IVideoWindow*  m_pVideoWindow;   // the video renderer's window
    IMediaSeeking* m_pMediaSeeking;  // rewinding
    bool           m_bPlaying;       // set while Render runs
    HRESULT        m_hr;             // last DirectShow or COM result stored
    char           m_ErrorText[64];  // text of the last failure (debug library)
    bool           m_bComInitialised; // this player's Init called CoInitialize successfully
};

#endif
