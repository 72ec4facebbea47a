unit zelLangMan;

{ The run-time language manager of programs localized with the suite.

  LanguageManager finds the language files of a language code in a folder
  (<name>.<code>.lng and .lngu user files; .lngz files are listed but not
  read), reads them into lookup tables, applies the texts of a form section
  to a component tree (TranslateComponent) and answers text lookups by name
  with a compiled-in default (LangText). The constants unit the suite
  generates reloads its variables through LangText and gives resource
  strings of other units their translations through LangResourceStr.

  Compiles with Free Pascal (modes Delphi and ObjFPC; plain console
  programs too, without LCL) and with Delphi. Shortcut texts such as
  "Ctrl+S" are converted by the Menus unit under LCL and VCL (define
  ZEL_NO_MENUS to use the unit's own conversion there as well). }

{$IFDEF FPC}
  {$IF NOT DEFINED(FPC_DELPHI) AND NOT DEFINED(FPC_OBJFPC)}
    {$MODE OBJFPC}
  {$IFEND}
  {$H+}
{$ENDIF}

{$IFNDEF ZEL_NO_MENUS}
  {$IFDEF FPC}
    {$IFNDEF LCL}
      {$DEFINE ZEL_NO_MENUS}
    {$ENDIF}
  {$ENDIF}
{$ENDIF}

interface

uses
  {$IFDEF MSWINDOWS}Windows,{$ENDIF}
  {$IFDEF UNIX}BaseUnix,{$ENDIF}
  {$IFNDEF ZEL_NO_MENUS}Menus,{$ENDIF}
  SysUtils, Classes, TypInfo;

type
  { A lookup table: key to text. While unsorted, Add appends; once sorted,
    entries are inserted at their place (after equal keys), so the keys
    with one prefix always form one run. Keys are compared ordinally; the
    manager stores them upper-cased, which makes every lookup case-blind. }
  TLangTable = class
  private
    FKeys: array of string;
    FTexts: array of string;
    FCount: Integer;
    FSorted: Boolean;
    function GetKey(Index: Integer): string;
    function GetText(Index: Integer): string;
    procedure Grow;
    procedure InsertAt(Index: Integer; const Key, Text: string);
    function LowerBound(const Key: string): Integer;
  public
    procedure Clear;
    { Stable: equal keys keep the order they were added in. }
    procedure Sort;
    procedure SetUnsorted;
    procedure Add(const Key, Text: string);
    { Replaces the text of the first entry with Key, or adds one. }
    procedure Put(const Key, Text: string);
    { The first entry with Key, or -1. }
    function IndexOf(const Key: string): Integer;
    { The first entry whose key begins with Prefix, or -1. }
    function FirstWithPrefix(const Prefix: string): Integer;
    property Count: Integer read FCount;
    property Keys[Index: Integer]: string read GetKey;
    property Texts[Index: Integer]: string read GetText;
    property Sorted: Boolean read FSorted;
  end;

  { One language file in memory, read by the suite's rules: lines trimmed,
    empty lines and lines beginning with ";" skipped, "[name]" opens a
    section (a repeated one continues the first), other lines split at the
    first "=" into a trimmed key and value; names compared without regard
    to case. The encoding is taken from a byte-order mark, else ANSI. }
  TLangIniFile = class
  private
    FSections: TStringList; { section name -> TStringList of its lines }
    function SectionLines(const Section: string): TStringList;
  public
    constructor Create;
    destructor Destroy; override;
    procedure Clear;
    procedure LoadFromFile(const FileName: string);
    procedure SetText(const Text: string);
    function ReadString(const Section, Key, Default: string): string;
    function ReadInteger(const Section, Key: string; Default: Integer): Integer;
    { The section names in file order. }
    procedure ReadSections(List: TStrings);
    { The lines of a section: "key=value" lines as name/value pairs, other
      lines as they are. }
    procedure ReadSectionValues(const Section: string; List: TStrings);
  end;

  TLanguageManager = class(TPersistent)
  private
    FAllowSpecialProps: Boolean;
    FOnLanguageChanged: TNotifyEvent;
    FRecursiveFolder: Boolean;
    FActiveFiles: TStringList;
    FFileNames: TStringList;
    FFolder: string;
    FLanguageCode: string;
    FLanguageName: string;
    FBiDiMode: TBiDiMode;
    FProperties: TLangTable;
    FConstants: TLangTable;
    FMessages: TLangTable;
    FResourceStrings: TLangTable;
    FLastError: string;
    procedure SetLanguageCode(const Value: string);
    procedure SearchFiles(MainList, UserList: TStrings; const Code: string);
    procedure SortTables;
    procedure ApplyKey(Component: TComponent; Target: TObject; const Prefix, Key, Text: string);
  public
    constructor Create;
    destructor Destroy; override;
    { ResourceStrings are always cleared. }
    procedure ClearTables(AConstants, AProperties, AMessages, AActiveFiles: Boolean);
    { Keeps the entries whose file name matches one of FileNames + ".*.*". }
    procedure FilterFileNames(List: TStrings);
    { Lines code=name of the languages found. }
    function GetLanguages(List: TStrings): Boolean;
    function LoadFromIni(Ini: TLangIniFile; Merge: Boolean; var ALanguageName: string): Boolean;
    function LoadLanguageFile(const FileName: string; var ALanguageName, ErrorText: string): Boolean;
    { The text of a constant, resource string ("@" names) or property;
      Default (in the escaped form, "\n" for a line break) when none. }
    function LangText(const Name, Default: string): string;
    { Applies the form section SectionName (empty: the component's class
      name) to Component and the components it owns; with a Target, only
      keys whose holding object is Target. }
    function TranslateComponent(Component: TComponent; const SectionName: string = '';
      Target: TObject = nil): Boolean;
    property ActiveFiles: TStringList read FActiveFiles;
    property Properties: TLangTable read FProperties;
    property Constants: TLangTable read FConstants;
    property ResourceStrings: TLangTable read FResourceStrings;
  published
    property AllowSpecialProps: Boolean read FAllowSpecialProps write FAllowSpecialProps default True;
    property OnLanguageChanged: TNotifyEvent read FOnLanguageChanged write FOnLanguageChanged;
    property RecursiveFolder: Boolean read FRecursiveFolder write FRecursiveFolder default False;
    property FileNames: TStringList read FFileNames;
    property Folder: string read FFolder write FFolder;
    property LanguageCode: string read FLanguageCode write SetLanguageCode;
    property LanguageName: string read FLanguageName;
    property BiDiMode: TBiDiMode read FBiDiMode;
    property LastError: string read FLastError;
  end;

var
  { The process-wide instance (none in a library). }
  LanguageManager: TLanguageManager = nil;

{ Makes later reads of the resource string at ResStr (the address of a
  resourcestring, "@UnitName.SName") give Value. Free Pascal copies Value;
  Delphi keeps the pointer, so Value must stay alive (the generated unit
  keeps it in a variable of its own). }
procedure LangResourceStr(ResStr: Pointer; Value: PChar);

{ "\n" -> CR LF, "\t" -> TAB. }
function UnescapeLangText(const Text: string): string;
{ Sub-folders (when Recursive) before the folder's own files; in a folder
  *.<code>.lng, then *.<code>.lngz into MainList, then *.<code>.lngu into
  UserList; names compared without regard to case. Empty Code: any. }
procedure FindLanguageFiles(const Folder: string; MainList, UserList: TStrings; Recursive: Boolean;
  const Code: string);
{ Windows language identifiers to language and country codes; empty for
  identifiers not listed. }
function LangIDToLangCode(LangID: Integer): string;
function LangIDToCountryCode(LangID: Integer): string;
{ The identifier that best fits a locale name such as "de_AT" (0: none). }
function LocaleNameToLangID(const LocaleName: string): Integer;
{ The code of the user's default language. }
function GetUserLangCode: string;
{ "Ctrl+S" and the like to a shortcut value (0 when not understood). }
function LangTextToShortCut(const Text: string): Integer;

implementation

const
  HeaderSection = 'quorvel language file';
  ConstantsSection = 'constants';
  MessagesSection = 'messages';
  LogTitle = 'TLanguageManager';
  CRLF = #13#10;

type
  TLangIDCode = record
    ID: Integer;
    Code: string;
  end;

const
  LangCodeTable: array[0..204] of TLangIDCode = (
    (ID: $0401; Code: 'ar'), (ID: $0402; Code: 'bg'), (ID: $0403; Code: 'ca'), (ID: $0404; Code: 'zh'),
    (ID: $0405; Code: 'cs'), (ID: $0406; Code: 'da'), (ID: $0407; Code: 'de'), (ID: $0408; Code: 'el'),
    (ID: $0409; Code: 'en'), (ID: $040b; Code: 'fi'), (ID: $040c; Code: 'fr'), (ID: $040d; Code: 'he'),
    (ID: $040e; Code: 'hu'), (ID: $040f; Code: 'is'), (ID: $0410; Code: 'it'), (ID: $0411; Code: 'ja'),
    (ID: $0412; Code: 'ko'), (ID: $0413; Code: 'nl'), (ID: $0414; Code: 'no'), (ID: $0415; Code: 'pl'),
    (ID: $0416; Code: 'pt'), (ID: $0417; Code: 'rm'), (ID: $0418; Code: 'ro'), (ID: $0419; Code: 'ru'),
    (ID: $041a; Code: 'hr'), (ID: $041b; Code: 'sk'), (ID: $041c; Code: 'sq'), (ID: $041d; Code: 'sv'),
    (ID: $041e; Code: 'th'), (ID: $041f; Code: 'tr'), (ID: $0420; Code: 'ur'), (ID: $0421; Code: 'id'),
    (ID: $0422; Code: 'uk'), (ID: $0423; Code: 'be'), (ID: $0424; Code: 'sl'), (ID: $0425; Code: 'et'),
    (ID: $0426; Code: 'lv'), (ID: $0427; Code: 'lt'), (ID: $0428; Code: 'tg'), (ID: $0429; Code: 'fa'),
    (ID: $042a; Code: 'vi'), (ID: $042b; Code: 'hy'), (ID: $042c; Code: 'az'), (ID: $042d; Code: 'eu'),
    (ID: $042e; Code: 'wen'), (ID: $042f; Code: 'mk'), (ID: $0432; Code: 'tn'), (ID: $0434; Code: 'xh'),
    (ID: $0435; Code: 'zu'), (ID: $0436; Code: 'af'), (ID: $0437; Code: 'ka'), (ID: $0438; Code: 'fo'),
    (ID: $0439; Code: 'hi'), (ID: $043a; Code: 'mt'), (ID: $043b; Code: 'se'), (ID: $043e; Code: 'ms'),
    (ID: $043f; Code: 'kk'), (ID: $0440; Code: 'ky'), (ID: $0441; Code: 'sw'), (ID: $0442; Code: 'tk'),
    (ID: $0443; Code: 'uz'), (ID: $0444; Code: 'tt'), (ID: $0445; Code: 'bn'), (ID: $0446; Code: 'pa'),
    (ID: $0447; Code: 'gu'), (ID: $0448; Code: 'or'), (ID: $0449; Code: 'ta'), (ID: $044a; Code: 'te'),
    (ID: $044b; Code: 'kn'), (ID: $044c; Code: 'ml'), (ID: $044d; Code: 'as'), (ID: $044e; Code: 'mr'),
    (ID: $044f; Code: 'sa'), (ID: $0450; Code: 'mn'), (ID: $0451; Code: 'bo'), (ID: $0452; Code: 'cy'),
    (ID: $0453; Code: 'kh'), (ID: $0454; Code: 'lo'), (ID: $0456; Code: 'gl'), (ID: $0457; Code: 'kok'),
    (ID: $045a; Code: 'syr'), (ID: $045b; Code: 'si'), (ID: $045d; Code: 'iu'), (ID: $045e; Code: 'am'),
    (ID: $0461; Code: 'ne'), (ID: $0462; Code: 'fy'), (ID: $0463; Code: 'ps'), (ID: $0464; Code: 'fil'),
    (ID: $0465; Code: 'dv'), (ID: $0468; Code: 'ha'), (ID: $046a; Code: 'yo'), (ID: $046b; Code: 'quz'),
    (ID: $046c; Code: 'ns'), (ID: $046d; Code: 'ba'), (ID: $046e; Code: 'lb'), (ID: $046f; Code: 'kl'),
    (ID: $0470; Code: 'ig'), (ID: $0478; Code: 'ii'), (ID: $047a; Code: 'arn'), (ID: $047c; Code: 'moh'),
    (ID: $047e; Code: 'br'), (ID: $0480; Code: 'ug'), (ID: $0481; Code: 'mi'), (ID: $0482; Code: 'oc'),
    (ID: $0483; Code: 'co'), (ID: $0484; Code: 'gsw'), (ID: $0485; Code: 'sah'), (ID: $0486; Code: 'qut'),
    (ID: $0487; Code: 'rw'), (ID: $0488; Code: 'wo'), (ID: $048c; Code: 'gbz'), (ID: $0801; Code: 'ar'),
    (ID: $0804; Code: 'zh'), (ID: $0807; Code: 'de'), (ID: $0809; Code: 'en'), (ID: $080a; Code: 'es'),
    (ID: $080c; Code: 'fr'), (ID: $0810; Code: 'it'), (ID: $0813; Code: 'nl'), (ID: $0814; Code: 'no'),
    (ID: $0816; Code: 'pt'), (ID: $081a; Code: 'sr'), (ID: $081d; Code: 'sv'), (ID: $0820; Code: 'ur'),
    (ID: $082c; Code: 'az'), (ID: $082e; Code: 'dsb'), (ID: $083b; Code: 'se'), (ID: $083c; Code: 'ga'),
    (ID: $083e; Code: 'ms'), (ID: $0843; Code: 'uz'), (ID: $0850; Code: 'mn'), (ID: $085d; Code: 'iu'),
    (ID: $085f; Code: 'tmz'), (ID: $086b; Code: 'quz'), (ID: $0c01; Code: 'ar'), (ID: $0c04; Code: 'zh'),
    (ID: $0c07; Code: 'de'), (ID: $0c09; Code: 'en'), (ID: $0c0a; Code: 'es'), (ID: $0c0c; Code: 'fr'),
    (ID: $0c1a; Code: 'sr'), (ID: $0c3b; Code: 'se'), (ID: $0c6b; Code: 'quz'), (ID: $1001; Code: 'ar'),
    (ID: $1004; Code: 'zh'), (ID: $1007; Code: 'de'), (ID: $1009; Code: 'en'), (ID: $100a; Code: 'es'),
    (ID: $100c; Code: 'fr'), (ID: $101a; Code: 'hr'), (ID: $103b; Code: 'se'), (ID: $1401; Code: 'ar'),
    (ID: $1404; Code: 'zh'), (ID: $1407; Code: 'de'), (ID: $1409; Code: 'en'), (ID: $140a; Code: 'es'),
    (ID: $140c; Code: 'fr'), (ID: $141a; Code: 'bs'), (ID: $143b; Code: 'se'), (ID: $1801; Code: 'ar'),
    (ID: $1809; Code: 'en'), (ID: $180a; Code: 'es'), (ID: $180c; Code: 'fr'), (ID: $181a; Code: 'sr'),
    (ID: $183b; Code: 'se'), (ID: $1c01; Code: 'ar'), (ID: $1c09; Code: 'en'), (ID: $1c0a; Code: 'es'),
    (ID: $1c3b; Code: 'se'), (ID: $2001; Code: 'ar'), (ID: $2009; Code: 'en'), (ID: $200a; Code: 'es'),
    (ID: $201a; Code: 'bs'), (ID: $203b; Code: 'se'), (ID: $2401; Code: 'ar'), (ID: $2409; Code: 'en'),
    (ID: $240a; Code: 'es'), (ID: $243b; Code: 'se'), (ID: $2801; Code: 'ar'), (ID: $2809; Code: 'en'),
    (ID: $280a; Code: 'es'), (ID: $2c01; Code: 'ar'), (ID: $2c09; Code: 'en'), (ID: $2c0a; Code: 'es'),
    (ID: $3001; Code: 'ar'), (ID: $3009; Code: 'en'), (ID: $300a; Code: 'es'), (ID: $3401; Code: 'ar'),
    (ID: $3409; Code: 'en'), (ID: $340a; Code: 'es'), (ID: $3801; Code: 'ar'), (ID: $380a; Code: 'es'),
    (ID: $3c01; Code: 'ar'), (ID: $3c0a; Code: 'es'), (ID: $4001; Code: 'ar'), (ID: $4009; Code: 'en'),
    (ID: $400a; Code: 'es'), (ID: $4409; Code: 'en'), (ID: $440a; Code: 'es'), (ID: $4809; Code: 'en'),
    (ID: $480a; Code: 'es'), (ID: $4c0a; Code: 'es'), (ID: $500a; Code: 'es'), (ID: $781a; Code: 'bs'),
    (ID: $7c1a; Code: 'sr'));
  CountryCodeTable: array[0..194] of TLangIDCode = (
    (ID: $0401; Code: 'sa'), (ID: $0402; Code: 'bg'), (ID: $0403; Code: 'es'), (ID: $0405; Code: 'cz'),
    (ID: $0406; Code: 'dk'), (ID: $0407; Code: 'de'), (ID: $0408; Code: 'gr'), (ID: $0409; Code: 'us'),
    (ID: $040b; Code: 'fi'), (ID: $040c; Code: 'fr'), (ID: $040d; Code: 'il'), (ID: $040e; Code: 'hu'),
    (ID: $040f; Code: 'is'), (ID: $0410; Code: 'it'), (ID: $0411; Code: 'jp'), (ID: $0412; Code: 'kr'),
    (ID: $0413; Code: 'nl'), (ID: $0414; Code: 'no'), (ID: $0415; Code: 'pl'), (ID: $0416; Code: 'br'),
    (ID: $0417; Code: 'ch'), (ID: $0418; Code: 'ro'), (ID: $0419; Code: 'ru'), (ID: $041a; Code: 'hr'),
    (ID: $041b; Code: 'sk'), (ID: $041c; Code: 'al'), (ID: $041d; Code: 'se'), (ID: $041e; Code: 'th'),
    (ID: $041f; Code: 'tr'), (ID: $0420; Code: 'pk'), (ID: $0421; Code: 'id'), (ID: $0422; Code: 'ua'),
    (ID: $0423; Code: 'by'), (ID: $0424; Code: 'si'), (ID: $0425; Code: 'ee'), (ID: $0426; Code: 'lv'),
    (ID: $0427; Code: 'lt'), (ID: $0428; Code: 'tj'), (ID: $0429; Code: 'ir'), (ID: $042a; Code: 'vn'),
    (ID: $042b; Code: 'am'), (ID: $042c; Code: 'az'), (ID: $042d; Code: 'es'), (ID: $042e; Code: 'de'),
    (ID: $042f; Code: 'mk'), (ID: $0432; Code: 'za'), (ID: $0434; Code: 'za'), (ID: $0435; Code: 'za'),
    (ID: $0436; Code: 'za'), (ID: $0437; Code: 'ge'), (ID: $0438; Code: 'fo'), (ID: $0439; Code: 'in'),
    (ID: $043a; Code: 'mt'), (ID: $043b; Code: 'no'), (ID: $043e; Code: 'my'), (ID: $043f; Code: 'kz'),
    (ID: $0440; Code: 'kg'), (ID: $0441; Code: 'ke'), (ID: $0442; Code: 'tm'), (ID: $0443; Code: 'uz'),
    (ID: $0444; Code: 'ru'), (ID: $0446; Code: 'in'), (ID: $0447; Code: 'in'), (ID: $0448; Code: 'in'),
    (ID: $044d; Code: 'in'), (ID: $044e; Code: 'in'), (ID: $044f; Code: 'in'), (ID: $0450; Code: 'mn'),
    (ID: $0451; Code: 'cn'), (ID: $0452; Code: 'gb'), (ID: $0453; Code: 'kh'), (ID: $0454; Code: 'la'),
    (ID: $0456; Code: 'es'), (ID: $0457; Code: 'in'), (ID: $045a; Code: 'sy'), (ID: $045b; Code: 'lk'),
    (ID: $045d; Code: 'ca'), (ID: $045e; Code: 'et'), (ID: $0461; Code: 'np'), (ID: $0462; Code: 'nl'),
    (ID: $0463; Code: 'af'), (ID: $0464; Code: 'ph'), (ID: $0465; Code: 'mv'), (ID: $0468; Code: 'ng'),
    (ID: $046a; Code: 'ng'), (ID: $046b; Code: 'bo'), (ID: $046c; Code: 'za'), (ID: $046d; Code: 'ru'),
    (ID: $046e; Code: 'lu'), (ID: $046f; Code: 'gl'), (ID: $0470; Code: 'ng'), (ID: $0478; Code: 'cn'),
    (ID: $047a; Code: 'cl'), (ID: $047c; Code: 'ca'), (ID: $047e; Code: 'fr'), (ID: $0480; Code: 'cn'),
    (ID: $0481; Code: 'nz'), (ID: $0482; Code: 'fr'), (ID: $0483; Code: 'fr'), (ID: $0484; Code: 'fr'),
    (ID: $0485; Code: 'ru'), (ID: $0486; Code: 'gt'), (ID: $0487; Code: 'rw'), (ID: $0488; Code: 'sn'),
    (ID: $048c; Code: 'af'), (ID: $0801; Code: 'iq'), (ID: $0807; Code: 'ch'), (ID: $0809; Code: 'gb'),
    (ID: $080a; Code: 'mx'), (ID: $080c; Code: 'be'), (ID: $0810; Code: 'ch'), (ID: $0813; Code: 'be'),
    (ID: $0814; Code: 'no'), (ID: $0816; Code: 'pt'), (ID: $081a; Code: 'cs'), (ID: $081d; Code: 'fi'),
    (ID: $082c; Code: 'az'), (ID: $082e; Code: 'de'), (ID: $083b; Code: 'se'), (ID: $083c; Code: 'ie'),
    (ID: $083e; Code: 'bn'), (ID: $0843; Code: 'uz'), (ID: $0850; Code: 'cn'), (ID: $085d; Code: 'ca'),
    (ID: $085f; Code: 'dz'), (ID: $086b; Code: 'ec'), (ID: $0c01; Code: 'eg'), (ID: $0c04; Code: 'hk'),
    (ID: $0c07; Code: 'at'), (ID: $0c09; Code: 'au'), (ID: $0c0a; Code: 'es'), (ID: $0c0c; Code: 'ca'),
    (ID: $0c1a; Code: 'cs'), (ID: $0c3b; Code: 'fi'), (ID: $0c6b; Code: 'pe'), (ID: $1001; Code: 'ly'),
    (ID: $1004; Code: 'sg'), (ID: $1007; Code: 'lu'), (ID: $1009; Code: 'ca'), (ID: $100a; Code: 'gt'),
    (ID: $100c; Code: 'ch'), (ID: $101a; Code: 'ba'), (ID: $103b; Code: 'no'), (ID: $1401; Code: 'dz'),
    (ID: $1404; Code: 'mo'), (ID: $1407; Code: 'li'), (ID: $1409; Code: 'nz'), (ID: $140a; Code: 'cr'),
    (ID: $140c; Code: 'lu'), (ID: $141a; Code: 'ba'), (ID: $143b; Code: 'se'), (ID: $1801; Code: 'ma'),
    (ID: $1809; Code: 'ie'), (ID: $180a; Code: 'pa'), (ID: $180c; Code: 'mc'), (ID: $181a; Code: 'ba'),
    (ID: $183b; Code: 'no'), (ID: $1c01; Code: 'tn'), (ID: $1c09; Code: 'za'), (ID: $1c0a; Code: 'do'),
    (ID: $1c3b; Code: 'se'), (ID: $2001; Code: 'om'), (ID: $2009; Code: 'jm'), (ID: $200a; Code: 've'),
    (ID: $201a; Code: 'ba'), (ID: $203b; Code: 'fi'), (ID: $2401; Code: 'ye'), (ID: $2409; Code: '029'),
    (ID: $240a; Code: 'co'), (ID: $243b; Code: 'fi'), (ID: $2801; Code: 'sy'), (ID: $2809; Code: 'be'),
    (ID: $280a; Code: 'pe'), (ID: $2c01; Code: 'jo'), (ID: $2c09; Code: 'tt'), (ID: $2c0a; Code: 'ar'),
    (ID: $3001; Code: 'lb'), (ID: $3009; Code: 'zw'), (ID: $300a; Code: 'ec'), (ID: $3401; Code: 'kw'),
    (ID: $3409; Code: 'ph'), (ID: $340a; Code: 'cl'), (ID: $3801; Code: 'ae'), (ID: $380a; Code: 'uy'),
    (ID: $3c01; Code: 'bh'), (ID: $3c0a; Code: 'py'), (ID: $4001; Code: 'qa'), (ID: $4009; Code: 'in'),
    (ID: $400a; Code: 'bo'), (ID: $4409; Code: 'my'), (ID: $440a; Code: 'sv'), (ID: $4809; Code: 'sg'),
    (ID: $480a; Code: 'hn'), (ID: $4c0a; Code: 'ni'), (ID: $500a; Code: 'pr'));

{ ---------------------------------------------------------------- texts }

function UnescapeLangText(const Text: string): string;
begin
  Result := StringReplace(Text, '\n', CRLF, [rfReplaceAll]);
  Result := StringReplace(Result, '\t', #9, [rfReplaceAll]);
end;

function IsBlankChar(C: Char): Boolean;
begin
  Result := Ord(C) <= $20;
end;

function TrimBlanks(const S: string): string;
var
  B, E: Integer;
begin
  B := 1;
  E := Length(S);
  while (B <= E) and IsBlankChar(S[B]) do
    Inc(B);
  while (E >= B) and IsBlankChar(S[E]) do
    Dec(E);
  Result := Copy(S, B, E - B + 1);
end;

{ Wildcard match ("*" and "?"), case ignored. }
function MatchMask(const Name, Mask: string): Boolean;
var
  N, M: string;

  function Match(I, J: Integer): Boolean;
  begin
    while J <= Length(M) do
    begin
      if M[J] = '*' then
      begin
        while (J <= Length(M)) and (M[J] = '*') do
          Inc(J);
        if J > Length(M) then
        begin
          Result := True;
          Exit;
        end;
        while I <= Length(N) do
        begin
          if Match(I, J) then
          begin
            Result := True;
            Exit;
          end;
          Inc(I);
        end;
        Result := False;
        Exit;
      end;
      if (I > Length(N)) or ((M[J] <> '?') and (M[J] <> N[I])) then
      begin
        Result := False;
        Exit;
      end;
      Inc(I);
      Inc(J);
    end;
    Result := I > Length(N);
  end;

begin
  N := AnsiUpperCase(Name);
  M := AnsiUpperCase(Mask);
  Result := Match(1, 1);
end;

{$IFDEF FPC}
function DecodeUtf16(const Bytes: RawByteString; Start: Integer; BigEndian: Boolean): string;
var
  W: UnicodeString;
  I, N: Integer;
begin
  N := (Length(Bytes) - Start + 1) div 2;
  SetLength(W, N);
  for I := 0 to N - 1 do
    if BigEndian then
      W[I + 1] := WideChar(Ord(Bytes[Start + 2 * I]) shl 8 or Ord(Bytes[Start + 2 * I + 1]))
    else
      W[I + 1] := WideChar(Ord(Bytes[Start + 2 * I]) or Ord(Bytes[Start + 2 * I + 1]) shl 8);
  Result := UTF8Encode(W);
end;
{$ENDIF}

{ A file's text: byte-order marks tested in the order UTF-8, UTF-16 LE,
  UTF-16 BE and skipped; without one, ANSI. Under Free Pascal texts are
  kept as UTF-8 (the LCL's strings), ANSI files as their bytes. }
function ReadFileText(const FileName: string): string;
var
  Stream: TFileStream;
{$IFDEF FPC}
  Bytes: RawByteString;
{$ELSE}
  Bytes: TBytes;
  Encoding: TEncoding;
  Skip: Integer;
{$ENDIF}
begin
  Stream := TFileStream.Create(FileName, fmOpenRead or fmShareDenyNone);
  try
    SetLength(Bytes, Stream.Size);
    if Length(Bytes) > 0 then
      Stream.ReadBuffer(Bytes[{$IFDEF FPC}1{$ELSE}0{$ENDIF}], Length(Bytes));
  finally
    Stream.Free;
  end;
{$IFDEF FPC}
  if (Length(Bytes) >= 3) and (Bytes[1] = #$EF) and (Bytes[2] = #$BB) and (Bytes[3] = #$BF) then
    Result := Copy(Bytes, 4, MaxInt)
  else if (Length(Bytes) >= 2) and (Bytes[1] = #$FF) and (Bytes[2] = #$FE) then
    Result := DecodeUtf16(Bytes, 3, False)
  else if (Length(Bytes) >= 2) and (Bytes[1] = #$FE) and (Bytes[2] = #$FF) then
    Result := DecodeUtf16(Bytes, 3, True)
  else
    Result := Bytes;
{$ELSE}
  Encoding := nil;
  Skip := TEncoding.GetBufferEncoding(Bytes, Encoding, TEncoding.Default);
  Result := Encoding.GetString(Bytes, Skip, Length(Bytes) - Skip);
{$ENDIF}
end;

{ ---------------------------------------------------------------- table }

function TLangTable.GetKey(Index: Integer): string;
begin
  Result := FKeys[Index];
end;

function TLangTable.GetText(Index: Integer): string;
begin
  Result := FTexts[Index];
end;

procedure TLangTable.Clear;
begin
  SetLength(FKeys, 0);
  SetLength(FTexts, 0);
  FCount := 0;
end;

procedure TLangTable.Grow;
var
  N: Integer;
begin
  if FCount < Length(FKeys) then
    Exit;
  N := Length(FKeys) * 2;
  if N < 16 then
    N := 16;
  SetLength(FKeys, N);
  SetLength(FTexts, N);
end;

procedure TLangTable.InsertAt(Index: Integer; const Key, Text: string);
var
  I: Integer;
begin
  Grow;
  for I := FCount downto Index + 1 do
  begin
    FKeys[I] := FKeys[I - 1];
    FTexts[I] := FTexts[I - 1];
  end;
  FKeys[Index] := Key;
  FTexts[Index] := Text;
  Inc(FCount);
end;

function TLangTable.LowerBound(const Key: string): Integer;
var
  L, H, M: Integer;
begin
  L := 0;
  H := FCount;
  while L < H do
  begin
    M := (L + H) div 2;
    if CompareStr(FKeys[M], Key) < 0 then
      L := M + 1
    else
      H := M;
  end;
  Result := L;
end;

procedure TLangTable.Sort;
var
  TmpKeys, TmpTexts: array of string;

  procedure MergeSort(Lo, Hi: Integer); { [Lo, Hi) }
  var
    Mid, I, J, K: Integer;
  begin
    if Hi - Lo < 2 then
      Exit;
    Mid := (Lo + Hi) div 2;
    MergeSort(Lo, Mid);
    MergeSort(Mid, Hi);
    if CompareStr(FKeys[Mid - 1], FKeys[Mid]) <= 0 then
      Exit;
    I := Lo;
    J := Mid;
    K := Lo;
    while (I < Mid) and (J < Hi) do
    begin
      if CompareStr(FKeys[J], FKeys[I]) < 0 then
      begin
        TmpKeys[K] := FKeys[J];
        TmpTexts[K] := FTexts[J];
        Inc(J);
      end
      else
      begin
        TmpKeys[K] := FKeys[I];
        TmpTexts[K] := FTexts[I];
        Inc(I);
      end;
      Inc(K);
    end;
    while I < Mid do
    begin
      TmpKeys[K] := FKeys[I];
      TmpTexts[K] := FTexts[I];
      Inc(I);
      Inc(K);
    end;
    while J < Hi do
    begin
      TmpKeys[K] := FKeys[J];
      TmpTexts[K] := FTexts[J];
      Inc(J);
      Inc(K);
    end;
    for K := Lo to Hi - 1 do
    begin
      FKeys[K] := TmpKeys[K];
      FTexts[K] := TmpTexts[K];
    end;
  end;

begin
  if not FSorted then
  begin
    SetLength(TmpKeys, FCount);
    SetLength(TmpTexts, FCount);
    MergeSort(0, FCount);
  end;
  FSorted := True;
end;

procedure TLangTable.SetUnsorted;
begin
  FSorted := False;
end;

procedure TLangTable.Add(const Key, Text: string);
var
  I: Integer;
begin
  if not FSorted then
    InsertAt(FCount, Key, Text)
  else
  begin
    I := LowerBound(Key);
    while (I < FCount) and (FKeys[I] = Key) do
      Inc(I);
    InsertAt(I, Key, Text);
  end;
end;

procedure TLangTable.Put(const Key, Text: string);
var
  I: Integer;
begin
  I := IndexOf(Key);
  if I >= 0 then
    FTexts[I] := Text
  else
    Add(Key, Text);
end;

function TLangTable.IndexOf(const Key: string): Integer;
var
  I: Integer;
begin
  if FSorted then
  begin
    Result := LowerBound(Key);
    if (Result >= FCount) or (FKeys[Result] <> Key) then
      Result := -1;
    Exit;
  end;
  for I := 0 to FCount - 1 do
    if FKeys[I] = Key then
    begin
      Result := I;
      Exit;
    end;
  Result := -1;
end;

function TLangTable.FirstWithPrefix(const Prefix: string): Integer;
var
  I: Integer;
begin
  if FSorted then
  begin
    Result := LowerBound(Prefix);
    if (Result >= FCount) or (Copy(FKeys[Result], 1, Length(Prefix)) <> Prefix) then
      Result := -1;
    Exit;
  end;
  for I := 0 to FCount - 1 do
    if Copy(FKeys[I], 1, Length(Prefix)) = Prefix then
    begin
      Result := I;
      Exit;
    end;
  Result := -1;
end;

{ ---------------------------------------------------------------- INI }

constructor TLangIniFile.Create;
begin
  inherited Create;
  FSections := TStringList.Create;
end;

destructor TLangIniFile.Destroy;
begin
  Clear;
  FSections.Free;
  inherited Destroy;
end;

procedure TLangIniFile.Clear;
var
  I: Integer;
begin
  for I := 0 to FSections.Count - 1 do
    FSections.Objects[I].Free;
  FSections.Clear;
end;

function TLangIniFile.SectionLines(const Section: string): TStringList;
var
  I: Integer;
begin
  for I := 0 to FSections.Count - 1 do
    if AnsiCompareText(FSections[I], Section) = 0 then
    begin
      Result := TStringList(FSections.Objects[I]);
      Exit;
    end;
  Result := nil;
end;

procedure TLangIniFile.LoadFromFile(const FileName: string);
begin
  SetText(ReadFileText(FileName));
end;

procedure TLangIniFile.SetText(const Text: string);
var
  P, Start, Len, Eq: Integer;
  Line, Name: string;
  Current: TStringList;
begin
  Clear;
  Current := nil;
  Len := Length(Text);
  P := 1;
  while P <= Len do
  begin
    { A line ends at CR LF, LF or CR. }
    Start := P;
    while (P <= Len) and (Text[P] <> #13) and (Text[P] <> #10) do
      Inc(P);
    Line := TrimBlanks(Copy(Text, Start, P - Start));
    if (P <= Len) and (Text[P] = #13) and (P < Len) and (Text[P + 1] = #10) then
      Inc(P);
    Inc(P);
    if (Line = '') or (Line[1] = ';') then
      Continue;
    if (Line[1] = '[') and (Line[Length(Line)] = ']') and (Length(Line) >= 2) then
    begin
      Name := TrimBlanks(Copy(Line, 2, Length(Line) - 2));
      Current := SectionLines(Name);
      if Current = nil then
      begin
        Current := TStringList.Create;
        FSections.AddObject(Name, Current);
      end;
      Continue;
    end;
    if Current = nil then
      Continue;
    Eq := Pos('=', Line);
    if Eq > 0 then
      Line := TrimBlanks(Copy(Line, 1, Eq - 1)) + '=' + TrimBlanks(Copy(Line, Eq + 1, MaxInt));
    Current.Add(Line);
  end;
end;

function TLangIniFile.ReadString(const Section, Key, Default: string): string;
var
  Lines: TStringList;
  I, Eq: Integer;
begin
  Result := Default;
  Lines := SectionLines(Section);
  if Lines = nil then
    Exit;
  for I := 0 to Lines.Count - 1 do
  begin
    Eq := Pos('=', Lines[I]);
    if (Eq > 0) and (AnsiCompareText(Copy(Lines[I], 1, Eq - 1), Key) = 0) then
    begin
      Result := Copy(Lines[I], Eq + 1, MaxInt);
      Exit;
    end;
  end;
end;

function TLangIniFile.ReadInteger(const Section, Key: string; Default: Integer): Integer;
begin
  Result := StrToIntDef(TrimBlanks(ReadString(Section, Key, '')), Default);
end;

procedure TLangIniFile.ReadSections(List: TStrings);
begin
  List.Assign(FSections);
end;

procedure TLangIniFile.ReadSectionValues(const Section: string; List: TStrings);
var
  Lines: TStringList;
begin
  List.Clear;
  Lines := SectionLines(Section);
  if Lines <> nil then
    List.AddStrings(Lines);
end;

{ ---------------------------------------------------------------- files }

function IsRegularFile(const FileName: string): Boolean;
{$IFDEF UNIX}
var
  Info: Stat;
begin
  Result := (FpStat(FileName, Info) = 0) and fpS_ISREG(Info.st_mode);
end;
{$ELSE}
begin
  Result := FileExists(FileName);
end;
{$ENDIF}

{ A folder entry that may be searched: a directory that is no link. }
function IsPlainFolder(const Path: string): Boolean;
{$IFDEF UNIX}
var
  Info: Stat;
begin
  Result := (FpLStat(Path, Info) = 0) and fpS_ISDIR(Info.st_mode);
end;
{$ELSE}
begin
  Result := DirectoryExists(Path) and (FileGetAttr(Path) and faSymLink = 0);
end;
{$ENDIF}

procedure ListFolder(const Folder: string; Files, Folders: TStringList);
var
  SR: TSearchRec;
begin
  if FindFirst(Folder + '*', faAnyFile, SR) = 0 then
  try
    repeat
      if (SR.Name = '.') or (SR.Name = '..') then
        Continue;
      if (SR.Attr and faDirectory) <> 0 then
      begin
        if IsPlainFolder(Folder + SR.Name) then
          Folders.Add(SR.Name);
      end
      else
        Files.Add(SR.Name);
    until FindNext(SR) <> 0;
  finally
    FindClose(SR);
  end;
  Files.Sort;
  Folders.Sort;
end;

procedure FindLanguageFiles(const Folder: string; MainList, UserList: TStrings; Recursive: Boolean;
  const Code: string);
var
  Dir, C: string;
  Files, Folders: TStringList;
  I: Integer;

  procedure AddMatches(const Ext: string; List: TStrings);
  var
    K: Integer;
  begin
    for K := 0 to Files.Count - 1 do
      if MatchMask(Files[K], '*.' + C + '.' + Ext) and IsRegularFile(Dir + Files[K]) then
        List.Add(Dir + Files[K]);
  end;

begin
  Dir := IncludeTrailingPathDelimiter(Folder);
  C := Code;
  if C = '' then
    C := '*';
  Files := TStringList.Create;
  Folders := TStringList.Create;
  try
    Files.CaseSensitive := True;
    Folders.CaseSensitive := True;
    ListFolder(Dir, Files, Folders);
    if Recursive then
      for I := 0 to Folders.Count - 1 do
        FindLanguageFiles(Dir + Folders[I], MainList, UserList, Recursive, Code);
    AddMatches('lng', MainList);
    AddMatches('lngz', MainList);
    AddMatches('lngu', UserList);
  finally
    Files.Free;
    Folders.Free;
  end;
end;

function ExeFolder: string;
begin
  Result := ExtractFilePath(ParamStr(0));
end;

{ ---------------------------------------------------------------- manager }

constructor TLanguageManager.Create;
begin
  inherited Create;
  FActiveFiles := TStringList.Create;
  FFileNames := TStringList.Create;
  FProperties := TLangTable.Create;
  FConstants := TLangTable.Create;
  FMessages := TLangTable.Create;
  FResourceStrings := TLangTable.Create;
  FFolder := ExeFolder + 'Langs';
  FAllowSpecialProps := True;
  FRecursiveFolder := False;
  FBiDiMode := bdLeftToRight;
end;

destructor TLanguageManager.Destroy;
begin
  ClearTables(True, True, True, True);
  FActiveFiles.Free;
  FFileNames.Free;
  FProperties.Free;
  FConstants.Free;
  FMessages.Free;
  FResourceStrings.Free;
  inherited Destroy;
end;

procedure TLanguageManager.ClearTables(AConstants, AProperties, AMessages, AActiveFiles: Boolean);
begin
  if AConstants then
    FConstants.Clear;
  if AProperties then
    FProperties.Clear;
  if AMessages then
    FMessages.Clear;
  if AActiveFiles then
    FActiveFiles.Clear;
  FResourceStrings.Clear;
end;

procedure TLanguageManager.FilterFileNames(List: TStrings);
var
  I, K: Integer;
  Name: string;
  Keep: Boolean;
begin
  if FFileNames.Count = 0 then
    Exit;
  for I := List.Count - 1 downto 0 do
  begin
    Name := ExtractFileName(List[I]);
    Keep := False;
    for K := 0 to FFileNames.Count - 1 do
      if MatchMask(Name, FFileNames[K] + '.*.*') then
      begin
        Keep := True;
        Break;
      end;
    if not Keep then
      List.Delete(I);
  end;
end;

procedure TLanguageManager.SearchFiles(MainList, UserList: TStrings; const Code: string);
begin
  if (FFolder <> '') and DirectoryExists(FFolder) then
  begin
    FindLanguageFiles(FFolder, MainList, UserList, FRecursiveFolder, Code);
    Exit;
  end;
  FindLanguageFiles(ExeFolder + 'Langs', MainList, UserList, FRecursiveFolder, Code);
  if (MainList.Count = 0) and (UserList.Count = 0) then
    FindLanguageFiles(ExeFolder, MainList, UserList, FRecursiveFolder, Code);
end;

function TLanguageManager.GetLanguages(List: TStrings): Boolean;
var
  Files, UserFiles, Listed: TStringList;
  I: Integer;
  Name, Stem, Code, LangName: string;
  Ini: TLangIniFile;
begin
  FLastError := '';
  List.Clear;
  Files := TStringList.Create;
  UserFiles := TStringList.Create;
  Listed := TStringList.Create;
  try
    try
      SearchFiles(Files, UserFiles, '*');
      Files.AddStrings(UserFiles);
      FilterFileNames(Files);
      for I := 0 to Files.Count - 1 do
      begin
        Name := ExtractFileName(Files[I]);
        Stem := ChangeFileExt(Name, '');
        Code := LowerCase(Copy(ExtractFileExt(Stem), 2, MaxInt));
        if Listed.IndexOf(Code) >= 0 then
          Continue;
        if LowerCase(ExtractFileExt(Name)) = '.lngz' then
          Continue;
        LangName := '';
        Ini := TLangIniFile.Create;
        try
          try
            Ini.LoadFromFile(Files[I]);
            LangName := Ini.ReadString(HeaderSection, 'languagename', '');
          except
            LangName := '';
          end;
        finally
          Ini.Free;
        end;
        if LangName <> '' then
        begin
          List.Add(Code + '=' + LangName);
          Listed.Add(Code);
        end;
      end;
      Result := True;
    except
      on E: Exception do
      begin
        FLastError := E.Message;
        Result := False;
      end;
    end;
  finally
    Files.Free;
    UserFiles.Free;
    Listed.Free;
  end;
end;

function TLanguageManager.LoadFromIni(Ini: TLangIniFile; Merge: Boolean; var ALanguageName: string): Boolean;
var
  Lines, Sections: TStringList;
  I, S, Eq: Integer;
  Name, Prefix: string;

  procedure Store(Table: TLangTable; const Key, Text: string);
  begin
    if Merge then
      Table.Put(Key, Text)
    else
      Table.Add(Key, Text);
  end;

begin
  Result := False;
  if Ini = nil then
    Exit;
  if ALanguageName = '' then
    ALanguageName := Ini.ReadString(HeaderSection, 'languagename', '');
  if (FBiDiMode <> bdRightToLeft) and (Ini.ReadInteger(HeaderSection, 'rtl', 0) <> 0) then
    FBiDiMode := bdRightToLeft;

  Lines := TStringList.Create;
  Sections := TStringList.Create;
  try
    Ini.ReadSectionValues(ConstantsSection, Lines);
    for I := 0 to Lines.Count - 1 do
    begin
      Eq := Pos('=', Lines[I]);
      if Eq <= 1 then
        Continue;
      Name := AnsiUpperCase(Copy(Lines[I], 1, Eq - 1));
      if Name[1] = '@' then
        Store(FResourceStrings, Name, UnescapeLangText(Copy(Lines[I], Eq + 1, MaxInt)))
      else
        Store(FConstants, Name, UnescapeLangText(Copy(Lines[I], Eq + 1, MaxInt)));
    end;

    Ini.ReadSections(Sections);
    for S := 0 to Sections.Count - 1 do
    begin
      if (AnsiCompareText(Sections[S], HeaderSection) = 0) or (AnsiCompareText(Sections[S], ConstantsSection) = 0)
        or (AnsiCompareText(Sections[S], MessagesSection) = 0) then
        Continue;
      Prefix := AnsiUpperCase(Sections[S]) + '.';
      Ini.ReadSectionValues(Sections[S], Lines);
      for I := 0 to Lines.Count - 1 do
      begin
        Eq := Pos('=', Lines[I]);
        if Eq <= 1 then
          Continue;
        Store(FProperties, Prefix + AnsiUpperCase(Copy(Lines[I], 1, Eq - 1)),
          UnescapeLangText(Copy(Lines[I], Eq + 1, MaxInt)));
      end;
    end;

    Ini.ReadSectionValues(MessagesSection, Lines);
    I := 0;
    while I + 1 < Lines.Count do
    begin
      Store(FMessages, UnescapeLangText(Lines[I]), UnescapeLangText(Lines[I + 1]));
      Inc(I, 2);
    end;
  finally
    Lines.Free;
    Sections.Free;
  end;
  Result := True;
end;

function TLanguageManager.LoadLanguageFile(const FileName: string; var ALanguageName, ErrorText: string): Boolean;
var
  Ext: string;
  Ini: TLangIniFile;
begin
  ErrorText := '';
  Result := False;
  Ext := LowerCase(ExtractFileExt(FileName));
  if Ext <> '.lngz' then
  begin
    Ini := TLangIniFile.Create;
    try
      try
        if not IsRegularFile(FileName) then
          raise EFOpenError.CreateFmt('Cannot open file "%s": it is not a regular file', [FileName]);
        Ini.LoadFromFile(FileName);
        Result := LoadFromIni(Ini, Ext = '.lngu', ALanguageName);
      except
        on E: Exception do
        begin
          ErrorText := E.Message;
          Result := False;
        end;
      end;
    finally
      Ini.Free;
    end;
  end;
  FActiveFiles.Add(FileName);
end;

procedure TLanguageManager.SortTables;
begin
  FProperties.Sort;
  FConstants.Sort;
  FResourceStrings.Sort;
  FMessages.Sort;
end;

procedure TLanguageManager.SetLanguageCode(const Value: string);
var
  MainList, UserList: TStringList;
  I: Integer;
  ErrorText: string;
begin
  FLastError := '';
  if Value = '' then
    Exit;
  MainList := TStringList.Create;
  UserList := TStringList.Create;
  try
    try
      ClearTables(True, True, True, True);
      FLanguageCode := Value;
      FLanguageName := '';
      FBiDiMode := bdLeftToRight;
      FProperties.SetUnsorted;
      FConstants.SetUnsorted;
      FResourceStrings.SetUnsorted;
      FMessages.SetUnsorted;
      SearchFiles(MainList, UserList, Value);
      FilterFileNames(MainList);
      FilterFileNames(UserList);
      if (MainList.Count = 0) and (UserList.Count = 0) then
      begin
        FLanguageCode := '';
        raise Exception.Create('Language not found (' + Value + ')');
      end;
      for I := 0 to MainList.Count - 1 do
        if not LoadLanguageFile(MainList[I], FLanguageName, ErrorText) then
          FLastError := FLastError + CRLF + ErrorText;
      if UserList.Count > 0 then
      begin
        SortTables;
        for I := 0 to UserList.Count - 1 do
          if not LoadLanguageFile(UserList[I], FLanguageName, ErrorText) then
            FLastError := FLastError + CRLF + ErrorText;
      end;
      if Copy(FLastError, 1, 2) = CRLF then
        Delete(FLastError, 1, 2);
    except
      on E: Exception do
        FLastError := FLastError + E.Message;
    end;
  finally
    MainList.Free;
    UserList.Free;
  end;
  SortTables;
  if Assigned(FOnLanguageChanged) and (FLastError = '') and (FLanguageCode = Value) then
    FOnLanguageChanged(Self);
end;

function TLanguageManager.LangText(const Name, Default: string): string;
var
  Key: string;
  I: Integer;
begin
  if Name = '' then
  begin
    Result := UnescapeLangText(Default);
    Exit;
  end;
  Key := AnsiUpperCase(Name);
  if Key[1] = '@' then
  begin
    I := FResourceStrings.IndexOf(Key);
    if I >= 0 then
      Result := FResourceStrings.Texts[I]
    else
      Result := UnescapeLangText(Default);
    Exit;
  end;
  I := FConstants.IndexOf(Key);
  if I >= 0 then
  begin
    Result := FConstants.Texts[I];
    Exit;
  end;
  I := FProperties.IndexOf(Key);
  if I >= 0 then
    Result := FProperties.Texts[I]
  else
    Result := UnescapeLangText(Default);
end;

{ ---------------------------------------------------------------- components }

{ "NAME[n]": True with Name and the text between the brackets. }
function SplitIndexed(const Element: string; out Name, Index: string): Boolean;
var
  Open: Integer;
begin
  Open := Pos('[', Element);
  Result := (Open > 0) and (Element[Length(Element)] = ']');
  if Result then
  begin
    Name := Copy(Element, 1, Open - 1);
    Index := Copy(Element, Open + 1, Length(Element) - Open - 1);
  end;
end;

{ A non-negative whole number, or -1. }
function NonNegative(const Text: string): Integer;
begin
  Result := StrToIntDef(TrimBlanks(Text), -1);
  if Result < 0 then
    Result := -1;
end;

function PropInfoOf(Instance: TObject; const PropName: string): PPropInfo;
begin
{$IFDEF FPC}
  Result := FindPropInfo(Instance, PropName); { raises with the platform's message }
{$ELSE}
  Result := GetPropInfo(Instance, PropName);
  if Result = nil then
    raise EPropertyError.CreateFmt('Property %s does not exist', [PropName]);
{$ENDIF}
end;

function PropKind(Info: PPropInfo): TTypeKind;
begin
  Result := Info^.PropType{$IFNDEF FPC}^{$ENDIF}^.Kind;
end;

{ The object an object-valued property holds; nil when it holds none or
  is not object-valued. }
function ObjectProp(Instance: TObject; const PropName: string): TObject;
var
  Info: PPropInfo;
begin
  Result := nil;
  Info := GetPropInfo(Instance, PropName);
  if (Info <> nil) and (PropKind(Info) = tkClass) then
    Result := GetObjectProp(Instance, Info);
end;

{ Sets a published property from text, converted to its type. }
procedure SetPropText(Instance: TObject; const PropName, Text: string);
var
  Info: PPropInfo;
  Value: Integer;
begin
  Info := PropInfoOf(Instance, PropName);
  case PropKind(Info) of
    tkInteger, tkInt64{$IFDEF FPC}, tkQWord{$ENDIF}:
      SetInt64Prop(Instance, Info, StrToInt64(TrimBlanks(Text)));
    tkChar, tkWChar:
      if Length(Text) > 0 then
        SetOrdProp(Instance, Info, Ord(Text[1]))
      else
        SetOrdProp(Instance, Info, 0);
    tkEnumeration{$IFDEF FPC}, tkBool{$ENDIF}:
      begin
        Value := GetEnumValue(Info^.PropType{$IFNDEF FPC}^{$ENDIF}, TrimBlanks(Text));
        if Value < 0 then
          Value := StrToInt(TrimBlanks(Text));
        SetOrdProp(Instance, Info, Value);
      end;
    tkSet:
      SetSetProp(Instance, Info, Text);
    tkFloat:
      SetFloatProp(Instance, Info, StrToFloat(TrimBlanks(Text)));
  else
    SetStrProp(Instance, Info, Text);
  end;
end;

{ The item ID n of a collection, else the item at position n. }
function CollectionItemAt(Collection: TCollection; N: Integer): TCollectionItem;
begin
  Result := Collection.FindItemID(N);
  if (Result = nil) and (N < Collection.Count) then
    Result := Collection.Items[N];
end;

function CollectionProp(Holder: TObject; const Name: string): TCollection;
var
  Obj: TObject;
begin
  Obj := ObjectProp(Holder, Name);
  if not (Obj is TCollection) then
    raise EPropertyError.CreateFmt('Collection property "%s" not found', [Name]);
  Result := TCollection(Obj);
end;

procedure TLanguageManager.ApplyKey(Component: TComponent; Target: TObject; const Prefix, Key, Text: string);
var
  Rest, Prop, Path, Name, Index, Last: string;
  Elements: TStringList;
  LastDot, E, N: Integer;
  Current, Obj: TObject;
  Item: TCollectionItem;
  Lines: TStrings;

  function Owned(const AName: string): TObject;
  begin
    if AnsiCompareText(AName, 'SELF') = 0 then
      Result := Component
    else if AName = '' then
      Result := nil
    else
      Result := Component.FindComponent(AName);
  end;

  function IsTarget(Obj: TObject): Boolean;
  begin
    Result := (Target = nil) or (Obj = Target);
  end;

begin
  Rest := Copy(Key, Length(Prefix) + 1, MaxInt);
  LastDot := LastDelimiter('.', Rest);
  Prop := Copy(Rest, LastDot + 1, MaxInt);
  Path := Copy(Rest, 1, LastDot - 1);
  Elements := TStringList.Create;
  try
    Elements.Delimiter := '.';
    Elements.StrictDelimiter := True;
    Elements.DelimitedText := Path;
    if Elements.Count <= 1 then
    begin
      Obj := Owned(Path);
      if (Obj = nil) or not IsTarget(Obj) then
        Exit;
      if FAllowSpecialProps and (Prop = 'SHORTCUT') then
        SetOrdProp(Obj, PropInfoOf(Obj, Prop), LangTextToShortCut(Text))
      else
        SetPropText(Obj, Prop, Text);
      Exit;
    end;

    Current := Owned(Elements[0]);
    if Current = nil then
      Exit;
    for E := 1 to Elements.Count - 2 do
    begin
      if SplitIndexed(Elements[E], Name, Index) then
      begin
        N := NonNegative(Index);
        if N < 0 then
          Continue;
        Item := CollectionItemAt(CollectionProp(Current, Name), N);
        if Item = nil then
          raise EPropertyError.CreateFmt('Collection item %s not found in "%s"', [Index, Name]);
        Current := Item;
      end
      else
      begin
        Obj := ObjectProp(Current, Elements[E]);
        if Obj = nil then
          raise EPropertyError.CreateFmt('Object property "%s" not found', [Elements[E]]);
        Current := Obj;
      end;
    end;
    if not IsTarget(Current) then
      Exit;

    Last := Elements[Elements.Count - 1];
    if SplitIndexed(Last, Name, Index) then
    begin
      N := NonNegative(Index);
      if N < 0 then
        Exit;
      Item := CollectionItemAt(CollectionProp(Current, Name), N);
      if Item = nil then
        raise EPropertyError.CreateFmt('Collection item %s not found in "%s"', [Index, Name]);
      SetPropText(Item, Prop, Text);
      Exit;
    end;
    Obj := ObjectProp(Current, Last);
    if Obj = nil then
      raise EPropertyError.CreateFmt('Object property "%s" not found', [Last]);
    if not (Obj is TStrings) then
    begin
      SetPropText(Obj, Prop, Text);
      Exit;
    end;
    Lines := TStrings(Obj);
    if Prop = 'TEXT' then
      Lines.Text := Text
    else if Prop = 'COMMATEXT' then
      Lines.CommaText := Text
    else if Prop = 'DELIMITEDTEXT' then
      Lines.DelimitedText := Text;
  finally
    Elements.Free;
  end;
end;

function TLanguageManager.TranslateComponent(Component: TComponent; const SectionName: string;
  Target: TObject): Boolean;
var
  Prefix: string;
  I: Integer;
begin
  FLastError := '';
  try
    if Component = nil then
      raise Exception.Create('No component to translate');
    if SectionName <> '' then
      Prefix := AnsiUpperCase(SectionName) + '.'
    else
      Prefix := AnsiUpperCase(Component.ClassName) + '.';
    I := FProperties.FirstWithPrefix(Prefix);
    if I >= 0 then
      while (I < FProperties.Count) and (Copy(FProperties.Keys[I], 1, Length(Prefix)) = Prefix) do
      begin
        try
          ApplyKey(Component, Target, Prefix, FProperties.Keys[I], FProperties.Texts[I]);
        except
          on E: Exception do
            FLastError := FLastError + CRLF + CRLF + LogTitle + ' (' + FProperties.Keys[I] + '):' + CRLF
              + '      ' + E.Message;
        end;
        Inc(I);
      end;
  except
    on E: Exception do
      FLastError := FLastError + CRLF + CRLF + LogTitle + ':' + CRLF + '      ' + E.Message;
  end;
  Result := FLastError = '';
end;

{ ---------------------------------------------------------------- shortcuts }

function LangTextToShortCut(const Text: string): Integer;
{$IFNDEF ZEL_NO_MENUS}
begin
  Result := Integer(TextToShortCut(Text));
end;
{$ELSE}
const
  scShift = $2000;
  scCtrl = $4000;
  scAlt = $8000;
  KeyNames: array[0..19] of record Name: string; Key: Integer; end = (
    (Name: 'BKSP'; Key: $08), (Name: 'TAB'; Key: $09), (Name: 'ENTER'; Key: $0D), (Name: 'ESC'; Key: $1B),
    (Name: 'SPACE'; Key: $20), (Name: 'PGUP'; Key: $21), (Name: 'PGDN'; Key: $22), (Name: 'END'; Key: $23),
    (Name: 'HOME'; Key: $24), (Name: 'LEFT'; Key: $25), (Name: 'UP'; Key: $26), (Name: 'RIGHT'; Key: $27),
    (Name: 'DOWN'; Key: $28), (Name: 'INS'; Key: $2D), (Name: 'DEL'; Key: $2E), (Name: 'BACKSPACE'; Key: $08),
    (Name: 'ESCAPE'; Key: $1B), (Name: 'INSERT'; Key: $2D), (Name: 'DELETE'; Key: $2E), (Name: 'RETURN'; Key: $0D));
var
  S, Part: string;
  Shift, Key, P, I: Integer;
begin
  Result := 0;
  S := AnsiUpperCase(TrimBlanks(Text));
  Shift := 0;
  repeat
    P := Pos('+', S);
    if (P <= 1) or (P = Length(S)) then
      Break;
    Part := TrimBlanks(Copy(S, 1, P - 1));
    if Part = 'CTRL' then
      Shift := Shift or scCtrl
    else if Part = 'SHIFT' then
      Shift := Shift or scShift
    else if Part = 'ALT' then
      Shift := Shift or scAlt
    else
      Exit;
    S := TrimBlanks(Copy(S, P + 1, MaxInt));
  until False;
  Key := 0;
  if Length(S) = 1 then
    Key := Ord(S[1])
  else if (Length(S) >= 2) and (S[1] = 'F') and (StrToIntDef(Copy(S, 2, MaxInt), 0) in [1..24]) then
    Key := $6F + StrToInt(Copy(S, 2, MaxInt))
  else
    for I := Low(KeyNames) to High(KeyNames) do
      if KeyNames[I].Name = S then
      begin
        Key := KeyNames[I].Key;
        Break;
      end;
  if Key <> 0 then
    Result := Shift or Key;
end;
{$ENDIF}

{ ---------------------------------------------------------------- resource strings }

procedure LangResourceStr(ResStr: Pointer; Value: PChar);
{$IFDEF FPC}
begin
  { A resource string's address is that of its current value. }
  if ResStr <> nil then
    PAnsiString(ResStr)^ := Value;
end;
{$ELSE}
var
  OldProtect: Cardinal;
begin
  { LoadResString takes an identifier of 64K and above as the address of
    the text itself. }
  if (ResStr = nil) or (Value = nil) then
    Exit;
  if VirtualProtect(ResStr, SizeOf(TResStringRec), PAGE_EXECUTE_READWRITE, @OldProtect) then
  begin
    PResStringRec(ResStr)^.Identifier := NativeUInt(Value);
    VirtualProtect(ResStr, SizeOf(TResStringRec), OldProtect, @OldProtect);
  end;
end;
{$ENDIF}

{ ---------------------------------------------------------------- language identifiers }

function LookUp(const Table: array of TLangIDCode; ID: Integer): string;
var
  L, H, M: Integer;
begin
  L := Low(Table);
  H := High(Table);
  while L <= H do
  begin
    M := (L + H) div 2;
    if Table[M].ID = ID then
    begin
      Result := Table[M].Code;
      Exit;
    end;
    if Table[M].ID < ID then
      L := M + 1
    else
      H := M - 1;
  end;
  Result := '';
end;

function LangIDToLangCode(LangID: Integer): string;
begin
  Result := LookUp(LangCodeTable, LangID and $FFFF);
end;

function LangIDToCountryCode(LangID: Integer): string;
begin
  Result := LookUp(CountryCodeTable, LangID and $FFFF);
end;

function LocaleNameToLangID(const LocaleName: string): Integer;
var
  Name, Lang, Country: string;
  P, I: Integer;
begin
  { "de_AT", "de-AT", "de_AT.UTF-8" or "de". }
  Result := 0;
  Name := LocaleName;
  P := Pos('.', Name);
  if P > 0 then
    Name := Copy(Name, 1, P - 1);
  P := Pos('@', Name);
  if P > 0 then
    Name := Copy(Name, 1, P - 1);
  Name := StringReplace(Name, '-', '_', [rfReplaceAll]);
  P := Pos('_', Name);
  if P > 0 then
  begin
    Lang := LowerCase(Copy(Name, 1, P - 1));
    Country := LowerCase(Copy(Name, P + 1, MaxInt));
    P := Pos('_', Country);
    if P > 0 then
      Country := Copy(Country, 1, P - 1);
  end
  else
  begin
    Lang := LowerCase(Name);
    Country := '';
  end;
  if (Lang = 'nb') or (Lang = 'nn') then
    Lang := 'no';
  if Lang = '' then
    Exit;
  for I := Low(LangCodeTable) to High(LangCodeTable) do
  begin
    if LangCodeTable[I].Code <> Lang then
      Continue;
    if (Country <> '') and (LangIDToCountryCode(LangCodeTable[I].ID) = Country) then
    begin
      Result := LangCodeTable[I].ID;
      Exit;
    end;
    if Result = 0 then
      Result := LangCodeTable[I].ID;
  end;
end;

function GetUserLangCode: string;
{$IFDEF MSWINDOWS}
begin
  Result := LangIDToLangCode(GetUserDefaultLangID);
end;
{$ELSE}
var
  Name: string;
begin
  Name := GetEnvironmentVariable('LC_ALL');
  if Name = '' then
    Name := GetEnvironmentVariable('LC_MESSAGES');
  if Name = '' then
    Name := GetEnvironmentVariable('LANG');
  Result := LangIDToLangCode(LocaleNameToLangID(Name));
end;
{$ENDIF}

initialization
  if not IsLibrary then
    LanguageManager := TLanguageManager.Create;

finalization
  FreeAndNil(LanguageManager);

end.
