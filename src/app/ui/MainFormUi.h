#pragma once

class GradientPanel;
class HtmlLabel;
class MainFormSplitter;
class QLabel;
class QToolButton;
class TransportStrip;

// The components of the main window, by the names that language files and the program's
// handlers use (each widget's objectName is the same name). MainForm creates them all in its
// constructor and owns them; the code that wires the window to the player reads them through
// MainForm::ui(). GUI thread only.
struct MainFormUi
{
    // The video area, with the start-up logo on it.
    GradientPanel *P_MediaPlayer = nullptr;
    QLabel *I_Logo = nullptr;
    // The bar between the video area and the subtitle pane.
    MainFormSplitter *Splitter1 = nullptr;
    // The subtitle pane.
    GradientPanel *P_Subtitles = nullptr;
    HtmlLabel *L_Subs = nullptr;
    // The command panel at the bottom.
    GradientPanel *P_Commands = nullptr;
    QLabel *Img_Lang = nullptr;
    QToolButton *B_Maximize = nullptr;
    QToolButton *B_Open = nullptr;
    QToolButton *B_Subs = nullptr;
    QToolButton *B_Setup = nullptr;
    QToolButton *B_Info = nullptr;
    QToolButton *B_Exit = nullptr;
    QLabel *ChrSet = nullptr;
    // The transport strip in the middle of the command panel; it holds the transport's
    // controls, also the bars and labels around it (TransportStrip::components()).
    TransportStrip *P_Keys = nullptr;
};
