#pragma once
// The translation engine: one line of text from a source to a target
// language, asking the rows of the translation source list in order:
// dictionaries (other projects), web services described by definition
// files, and translator scripts run through a callback. The first row that
// answers (a translation, an error or a missing key) ends the search.
//
// Runs on the user-interface thread; web requests are synchronous, and the
// pause before a request processes events through the injected pump.
#include "core/GlobalDefs.h"

#include <QString>

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class THttpClient;
struct TDictLangFile;

// The result codes of TranslateText.
enum : int {
    trTranslated = 1,
    trNothing = 0,
    trError = -1,
    trKeyMissing = -2,
};

// Runs a translator script for one text: (source code, target code, row,
// script file, result text, text). 0 done (a translation when the result
// text is not empty), 1 error, 3 an API key is required, else nothing.
using TTranslateCallback = std::function<int(const QString &, const QString &, TranslationSource *,
                                             const QString &, QString &, const QString &)>;

// The pause before a web request: Sleep(100) then ProcessEvents(), as
// many times as the interval asks. Unset members use QThread::msleep and
// QCoreApplication::processEvents.
struct TTranslatePump
{
    std::function<void(int ms)> Sleep;
    std::function<void()> ProcessEvents;
};
void SetTranslatePump(const TTranslatePump &pump);

// The hosts of the services with their own answer formats and the OAuth
// token endpoint.
struct TTranslateHosts
{
    // "/" + MsApiHost + "/v2/Http.svc/" in a URL marks the service whose
    // requests need an access token.
    QString MsApiHost = QStringLiteral("api.microsofttranslator.com");
    // The token is POSTed to "https://" + MsTokenHost + "/v2/OAuth2-13".
    QString MsTokenHost = QStringLiteral("datamarket.accesscontrol.windows.net");
    QString MsScope = QStringLiteral("http://api.microsofttranslator.com");
    // A request URL holding it is read by the web translator's parser.
    QString GoogleHost = QStringLiteral("translate.google.com");
};
TTranslateHosts &TranslateHosts();
QString MsTranslatorMarker(); // "/" + host + "/v2/Http.svc/"

// Translates Text. Row set: only that row, checked or not; else every
// checked row of SourceList in order. Item (may be none) gives the
// dictionaries their section and key. ResultText is emptied first.
// Returns trTranslated, trNothing, trError or trKeyMissing.
int TranslateText(const QString &text, const QString &sourceLang, const QString &targetLang,
                  const TTranslateCallback &callback, TranslationSource *row,
                  std::vector<TranslationSource> &sourceList, THttpClient *httpClient, const TLangItem *item,
                  QString &resultText);

// ---------------------------------------------------------------- dictionaries

// One dictionary project, read lazily: entry 0 of Files is the project
// file, entries 1..n its usable language files with their codes.
class TDictCache
{
public:
    struct TEntry
    {
        QString LangCode; // empty for entry 0
        QString FileName;
        std::unique_ptr<TDictLangFile> File; // opened on first use
    };

    TDictCache();
    ~TDictCache();
    TDictCache(const TDictCache &) = delete;
    TDictCache &operator=(const TDictCache &) = delete;

    void Clear();
    // Reads the project's language file list; a project that cannot be
    // read leaves what was read so far (the project file alone at least).
    void LoadProject(const QString &fileName);
    // The opened language file of entry i (read on first use), or none.
    const TDictLangFile *GetLangFile(int i);
    // The entry of a language code (case ignored), -1 when none.
    int IndexOfLang(const QString &code) const;

    // Each language file, once opened, keeps an index of its lines by
    // value for the lookup by text, so a batch run reads and indexes every
    // file once.
    std::vector<TEntry> Files;
};

// File path -> cache. Paths compare exactly: on this system two names
// that differ in case are two files.
using TDictCacheMap = std::unordered_map<QString, std::unique_ptr<TDictCache>>;
TDictCacheMap &DictCaches();
void FreeDictCaches();

// The dictionary row's work (also used by TranslateText).
int TranslateByDictionary(const QString &text, const QString &sourceLang, const QString &targetLang,
                          const TranslationSource &row, const TLangItem *item, QString &resultText);

// ---------------------------------------------------------------- web services

inline const QString TranslationServiceSection = QStringLiteral("quorvel language translation");
inline const QString TranslationServiceUrlKey = QStringLiteral("url");

// The key file of a row: the definition's folder, the caption, ".apikey".
QString ApiKeyFileName(const QString &definitionFile, const QString &caption);
// Reads a definition file into the row: SubItems[1] the URL template,
// SubItems[2] and [3] the enciphered key (or client id and secret) from
// the key file when the service needs one.
void LoadTranslationService(const QString &definitionFile, TranslationSource &row);
// Writes the key file of a row, enciphered, readable by the owner alone
// (mode 0600). secret empty: an API key; else a client id and secret.
bool WriteApiKeyFile(const QString &definitionFile, const QString &caption, const QString &key,
                     const QString &secret, QString *errorText = nullptr);
// The text as $TEXT$ is filled in: UTF-8, letters, digits and
// !$'()*-.@_ kept, blank as "+", other bytes "%xx" (lower case).
QString TranslateUrlEncode(const QString &text);
// The clean-up of a web translation (line breaks, list items, format
// specifiers, blanks around breaks); sentText is what was sent.
void PostProcessWebResult(const QString &sentText, QString &resultText);

int TranslateByWebService(const QString &text, const QString &sourceLang, const QString &targetLang,
                          TranslationSource &row, THttpClient &client, QString &resultText);
