unit AppConsts;

interface

var
  Big : array[1024..1024] of string = 
    (
    'Am Limit'
    );
  Big_1025 : string = 'Zu groß';
  Caption : array[0..3] of string = 
    (
    'Null',
    'Eins',
    '',
    'Drei'
    );
  Day : array[2..10] of string = 
    (
    'Zwei',
    '',
    '',
    'Fünf',
    '',
    '',
    '',
    '',
    'Zehn'
    );
  Title : string = 'Titel';

procedure LanguageChanged;

implementation

uses
  zelLangMan, SysUtils;

procedure LanguageChanged;
var
  i:Integer;
begin
  with LanguageManager do
  begin
    for i:=1024 to 1024 do
      Big[i] := LangText('Big_'+IntToStr(i),Big[i]);
    Big_1025 := LangText('Big_1025',Big_1025);
    for i:=0 to 3 do
      Caption[i] := LangText('Caption_'+IntToStr(i),Caption[i]);
    for i:=2 to 10 do
      Day[i] := LangText('Day_'+IntToStr(i),Day[i]);
    Title := LangText('Title',Title);
  end;
end;

end.
