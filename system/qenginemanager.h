// The log and error manager: appends texts to one log file ("debug.txt" by default) and shows
// error boxes that name a result code. The library's own instance is the global EM; the
// debug library's classes report through it, and a game may use it in either configuration.
#ifndef QENGINEMANAGER_H
#define QENGINEMANAGER_H

#include "system/qexport.h"

class QEXPORT qEngineManager
{
public:
    // Room for a file name of up to 259 characters and its terminator (the Windows MAX_PATH).
    enum
    {
        MAX_FILE_NAME  = 260,
        BUFFER_SIZE    = 32768, // formatted and translated texts: 32767 characters at most
        ERROR_SIZE     = 300,   // a composed error text: 299 characters at most
        CODE_NAME_SIZE = 50     // the part of the error text that names the result code
    };

    // Takes "debug.txt" and creates it empty, or empties it when it exists.
    qEngineManager();
    // Leaves the log file as it is.
    ~qEngineManager();

    // A copy writes to the same file name; copying touches no file.
    qEngineManager(const qEngineManager& other) = default;
    qEngineManager& operator=(const qEngineManager& other);

    // Later writes go to name. With empty_it the file is created empty (or emptied) at once,
    // otherwise it is not touched. A null name or one longer than 259 characters is refused:
    // the old name stays and no file is touched.
    void SetFile(const char* name, bool empty_it);
    // Copies the current name with its terminator into out, which must have room for it
    // (MAX_FILE_NAME bytes always suffice).
    void GetFile(char* out) const;

    // Appends text to the log; each line feed reaches the file as carriage return + line feed.
    void Write(const char* text) const;
    // printf-style formatting, then appended like Write. The formatted and the translated text
    // are each cut at 32767 characters. The const overload lets literals pass without a cast.
    void WriteFormat(char* format, ...) QPRINTF_FORMAT(2, 3);
    void WriteFormat(const char* format, ...) QPRINTF_FORMAT(2, 3);

    // Error box (no owner, stop icon, OK, caption "Fehler in Quarn 4D!") with text, then an
    // empty line and text into the log.
    void Error(const char* text) const;
    // The same with the symbolic name of code, the separator "\n --------------------- \n" and
    // text; the whole composed text is cut at 299 characters.
    void Error(const char* text, long code) const;

private:
    // Copies text into the process-wide translation buffer with each line feed expanded to
    // carriage return + line feed and answers the buffer; valid until the next call.
    char* TranslateString(char* text);

    char        m_szFile[MAX_FILE_NAME]; // name of the log file, relative to the current dir
    static char ms_szTranslated[BUFFER_SIZE];
};

// The library's own manager, constructed when the library is loaded.
extern QEXPORT qEngineManager EM;

#endif
