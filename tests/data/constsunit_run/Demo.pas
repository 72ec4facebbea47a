program Demo;

{ Prints the texts of the generated constants unit, of resource strings and
  of a translated component, before and after switching languages. }

{$IFDEF FPC}{$H+}{$ENDIF}

uses
  SysUtils, Classes, zelLangMan, DemoConsts, DemoRes;

type
  TDemoColumn = class(TCollectionItem)
  private
    FCaption: string;
  published
    property Caption: string read FCaption write FCaption;
  end;

  TDemoLabel = class(TComponent)
  private
    FCaption: string;
    FLines: TStringList;
    FColumns: TCollection;
    FShortCut: TShortCut;
  public
    constructor Create(AOwner: TComponent); override;
    destructor Destroy; override;
  published
    property Caption: string read FCaption write FCaption;
    property Lines: TStringList read FLines;
    property Columns: TCollection read FColumns;
    property ShortCut: TShortCut read FShortCut write FShortCut;
  end;

  TDemoForm = class(TComponent)
  private
    FCaption: string;
  published
    property Caption: string read FCaption write FCaption;
  end;

  THandler = class
    Calls: Integer;
    procedure Changed(Sender: TObject);
  end;

constructor TDemoLabel.Create(AOwner: TComponent);
begin
  inherited Create(AOwner);
  FLines := TStringList.Create;
  FColumns := TCollection.Create(TDemoColumn);
  FColumns.Add;
  FColumns.Add;
  FColumns.Add;
end;

destructor TDemoLabel.Destroy;
begin
  FLines.Free;
  FColumns.Free;
  inherited Destroy;
end;

procedure THandler.Changed(Sender: TObject);
begin
  Inc(Calls);
  LanguageChanged;
end;

function FileNamesOf(List: TStrings): string;
var
  I: Integer;
begin
  Result := '';
  for I := 0 to List.Count - 1 do
    Result := Result + ExtractFileName(List[I]) + ' ';
end;

function OneLine(const S: string): string;
begin
  Result := StringReplace(StringReplace(S, #13#10, '|', [rfReplaceAll]), #13, '<CR>', [rfReplaceAll]);
end;

procedure Show(const Title: string);
var
  I: Integer;
begin
  WriteLn('[', Title, '] code=', LanguageManager.LanguageCode, ' name=', LanguageManager.LanguageName);
  WriteLn('Hello=', Hello);
  for I := Low(Day) to High(Day) do
    WriteLn('Day[', I, ']=', Day[I]);
  WriteLn('LongText=', Length(LongText), ' ', Copy(LongText, 1, 24), '...', Copy(LongText, Length(LongText) - 9, 10));
  WriteLn('Multi=', OneLine(Multi));
  WriteLn('Quote=', Quote);
  WriteLn('Msg_Dotted=', Msg_Dotted);
  WriteLn('SGreeting=', SGreeting);
  WriteLn('SFarewell=', SFarewell);
end;

var
  Handler: THandler;
  Form: TDemoForm;
  Lbl: TDemoLabel;
  Languages: TStringList;
begin
  Handler := THandler.Create;
  Languages := TStringList.Create;
  Form := TDemoForm.Create(nil);
  Form.Caption := 'Main window';
  Lbl := TDemoLabel.Create(Form);
  Lbl.Name := 'Label1';
  Lbl.Caption := 'Label';
  try
    LanguageManager.Folder := ParamStr(1);
    LanguageManager.OnLanguageChanged := {$IFDEF FPC_OBJFPC}@{$ENDIF}Handler.Changed;
    LanguageManager.FileNames.Add('Demo');
    LanguageManager.GetLanguages(Languages);
    WriteLn('languages=', Languages.CommaText);
    Show('built-in');
    LanguageManager.LanguageCode := 'de';
    Show('de');
    WriteLn('files=', FileNamesOf(LanguageManager.ActiveFiles));
    WriteLn('translated=', LanguageManager.TranslateComponent(Form));
    WriteLn('Form.Caption=', Form.Caption);
    WriteLn('Label1.Caption=', Lbl.Caption);
    WriteLn('Label1.Lines=', Lbl.Lines.CommaText);
    WriteLn('Label1.Columns=', TDemoColumn(Lbl.Columns.Items[0]).Caption, '/',
      TDemoColumn(Lbl.Columns.Items[1]).Caption, '/', TDemoColumn(Lbl.Columns.Items[2]).Caption);
    WriteLn('Label1.ShortCut=', Lbl.ShortCut);
    WriteLn('errors=', OneLine(LanguageManager.LastError));
    LanguageManager.LanguageCode := 'fr';
    Show('fr');
    LanguageManager.LanguageCode := 'it';
    WriteLn('it: files=', FileNamesOf(LanguageManager.ActiveFiles), 'error=', LanguageManager.LastError,
      ' constants=', LanguageManager.Constants.Count, ' Hello=', Hello);
    LanguageManager.LanguageCode := 'es';
    WriteLn('es flat: error=', LanguageManager.LastError, ' Hello=', Hello);
    LanguageManager.RecursiveFolder := True;
    LanguageManager.LanguageCode := 'es';
    WriteLn('es recursive: files=', FileNamesOf(LanguageManager.ActiveFiles), 'Hello=', Hello);
    LanguageManager.RecursiveFolder := False;
    { A folder that does not exist: the program's folder + "Langs". }
    LanguageManager.Folder := ParamStr(1) + '-missing';
    LanguageManager.LanguageCode := 'fr';
    WriteLn('fallback: files=', FileNamesOf(LanguageManager.ActiveFiles), 'Hello=', Hello);
    LanguageManager.LanguageCode := 'xx';
    WriteLn('xx: error=', LanguageManager.LastError, ' code=', LanguageManager.LanguageCode);
    WriteLn('LangText=', OneLine(LanguageManager.LangText('@Not.Loaded', 'Line\nTwo')));
    WriteLn('changes=', Handler.Calls);
  finally
    Form.Free;
    Languages.Free;
    Handler.Free;
  end;
end.
