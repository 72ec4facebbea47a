unit Mend;

interface

var
  _1st : string = 'leading digit';
  Arr : array[1..1] of string = 
    (
    'first run'
    );
  Arr_1x : string = 'between';
  begin_1 : string = 'reserved array name';
  Caf_ : string = 'accent';
  Count_01 : string = 'not a canonical index';
  Count : array[1..1] of string = 
    (
    'element'
    );
  Msg_Text : string = 'dotted';
  Sec_Part_1 : string = 'dotted element';

procedure LanguageChanged;

implementation

uses
  zelLangMan, SysUtils, Vcl.Consts;

var
  zel_SysUtils_SRangeError : string;
  zel_Vcl_Consts_SMsgDlgOK : string;
  zel_Vcl_Consts_SMsgDlgYes : string;

procedure LanguageChanged1;
var
  i:Integer;
begin
  with LanguageManager do
  begin
    _1st := LangText('1st',_1st);
    for i:=1 to 1 do
      Arr[i] := LangText('Arr_'+IntToStr(i),Arr[i]);
    Arr_1x := LangText('Arr_1x',Arr_1x);
    begin_1 := LangText('begin_1',begin_1);
    Caf_ := LangText('Café',Caf_);
    Count_01 := LangText('Count_01',Count_01);
    for i:=1 to 1 do
      Count[i] := LangText('Count_'+IntToStr(i),Count[i]);
    Msg_Text := LangText('Msg.Text',Msg_Text);
    Sec_Part_1 := LangText('Sec.Part_1',Sec_Part_1);
  end;
end;

procedure LanguageChangedRes1;
begin
  with LanguageManager do
  begin
    zel_SysUtils_SRangeError := LangText('@SysUtils.SRangeError',SysUtils.SRangeError);
    LangResourceStr(@SysUtils.SRangeError, PChar(zel_SysUtils_SRangeError));
    zel_Vcl_Consts_SMsgDlgOK := LangText('@Vcl.Consts.SMsgDlgOK',Vcl.Consts.SMsgDlgOK);
    LangResourceStr(@Vcl.Consts.SMsgDlgOK, PChar(zel_Vcl_Consts_SMsgDlgOK));
    zel_Vcl_Consts_SMsgDlgYes := LangText('@Vcl.Consts.SMsgDlgYes',Vcl.Consts.SMsgDlgYes);
    LangResourceStr(@Vcl.Consts.SMsgDlgYes, PChar(zel_Vcl_Consts_SMsgDlgYes));
  end;
end;

procedure LanguageChanged;
begin
  LanguageChanged1;
  LanguageChangedRes1;
end;

end.
