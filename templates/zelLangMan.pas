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
{$Q-}{$R-} { the hash below wraps around }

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

  { The first default each name was looked up with. The generated constants
    unit reloads a variable with its current value as the default, which
    after a language change is the previous language's text; a name the new
    language lacks must get its compiled-in default back instead. }
  TLangDefaults = class
  private
    FKeys: array of string;
    FTexts: array of string;
    FCount: Integer;
    FSlots: array of Integer; { index + 1 into FKeys, 0 for a free slot }
    procedure Rehash(SlotCount: Integer);
  public
    { The default remembered for Key; Default is remembered when none is. }
    function Remember(const Key, Default: string): string;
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
    FDefaults: TLangDefaults;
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
      when the language has none, the default (in the escaped form, "\n"
      for a line break) that the first look-up of Name gave. }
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

{$I zelLangIDs.inc}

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

{ ---------------------------------------------------------------- defaults }

function HashKey(const Key: string): Cardinal;
var
  I: Integer;
begin
  Result := 2166136261;
  for I := 1 to Length(Key) do
    Result := (Result xor Ord(Key[I])) * 16777619;
end;

procedure TLangDefaults.Rehash(SlotCount: Integer);
var
  I: Integer;
  Slot: Cardinal;
begin
  SetLength(FSlots, 0);
  SetLength(FSlots, SlotCount);
  for I := 0 to FCount - 1 do
  begin
    Slot := HashKey(FKeys[I]) and Cardinal(SlotCount - 1);
    while FSlots[Slot] <> 0 do
      Slot := (Slot + 1) and Cardinal(SlotCount - 1);
    FSlots[Slot] := I + 1;
  end;
end;

function TLangDefaults.Remember(const Key, Default: string): string;
var
  Slot: Cardinal;
begin
  if (FCount + 1) * 2 > Length(FSlots) then
  begin
    if Length(FSlots) = 0 then
      Rehash(64)
    else
      Rehash(Length(FSlots) * 2);
  end;
  Slot := HashKey(Key) and Cardinal(Length(FSlots) - 1);
  while FSlots[Slot] <> 0 do
  begin
    if FKeys[FSlots[Slot] - 1] = Key then
    begin
      Result := FTexts[FSlots[Slot] - 1];
      Exit;
    end;
    Slot := (Slot + 1) and Cardinal(Length(FSlots) - 1);
  end;
  if FCount = Length(FKeys) then
  begin
    SetLength(FKeys, FCount * 2 + 16);
    SetLength(FTexts, FCount * 2 + 16);
  end;
  FKeys[FCount] := Key;
  FTexts[FCount] := Default;
  Inc(FCount);
  FSlots[Slot] := FCount;
  Result := Default;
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
  FDefaults := TLangDefaults.Create;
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
  FDefaults.Free;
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
  Key, Def: string;
  I: Integer;
begin
  if Name = '' then
  begin
    Result := UnescapeLangText(Default);
    Exit;
  end;
  Key := AnsiUpperCase(Name);
  { The first default given for a name stays its default. }
  Def := FDefaults.Remember(Key, Default);
  if Key[1] = '@' then
  begin
    I := FResourceStrings.IndexOf(Key);
    if I >= 0 then
      Result := FResourceStrings.Texts[I]
    else
      Result := UnescapeLangText(Def);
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
    Result := UnescapeLangText(Def);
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

initialization
  if not IsLibrary then
    LanguageManager := TLanguageManager.Create;

finalization
  FreeAndNil(LanguageManager);

end.
